#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

// The value tree's nodes live in a namespace of their own, so that argument-dependent lookup on a
// value finds no function of base.
namespace arena {

// The value tree's small blocks come from a bump arena of aligned chunks, one current chunk a
// thread: a parsed reply is thousands of small nodes, made and freed together. Each chunk counts
// its live blocks (a block may be freed on another thread than the one that made it) and is
// given back when none is left and no thread bumps from it any more.
constexpr std::size_t kArenaChunkBytes = std::size_t{64} << 10;
// Larger blocks go to the general heap.
constexpr std::size_t kArenaLargestBlock = kArenaChunkBytes / 4;
void* arenaAllocate(std::size_t bytes);
void arenaDeallocate(void* block) noexcept;
// Chunks allocated and not yet given back, over all threads.
std::size_t arenaLiveChunks() noexcept;
// While one lives on a thread, the blocks that thread frees are given back to their chunks in
// runs, when the next block falls in another chunk or the last such scope ends.
struct ArenaFreeBatch {
  ArenaFreeBatch() noexcept;
  ~ArenaFreeBatch();
  ArenaFreeBatch(const ArenaFreeBatch&) = delete;
  ArenaFreeBatch& operator=(const ArenaFreeBatch&) = delete;
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kArenaForValues = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kArenaForValues = false;
#else
inline constexpr bool kArenaForValues = true;
#endif
#else
inline constexpr bool kArenaForValues = true;
#endif

// The allocator of the value tree's nodes. Under AddressSanitizer every block comes from the
// general heap, so each one stays checked on its own.
template <typename T>
struct ValueAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;

  ValueAllocator() noexcept = default;
  template <typename U>
  ValueAllocator(const ValueAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (!inArena(n)) return std::allocator<T>().allocate(n);
    return static_cast<T*>(arenaAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (!inArena(n)) return std::allocator<T>().deallocate(p, n);
    arenaDeallocate(p);
  }

  template <typename U>
  bool operator==(const ValueAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr bool inArena(std::size_t n) {
    return kArenaForValues && alignof(T) <= 16 && n <= kArenaLargestBlock / sizeof(T);
  }
};

class Value;
struct ValueBuilder;

// A value's member: its key (always a text) and its value.
struct Member;
class ValueRef;
template <bool Const>
class ValueIterator;
template <bool Const>
class ValueItems;

}  // namespace arena

using arena::ValueAllocator;

// Raised by reading a value as a kind it is not, or a missing member through at().
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace arena {

template <typename T>
concept ValueInteger = std::integral<T> && !std::same_as<T, bool>;
template <typename T>
concept ValueEnum = std::is_enum_v<T>;
// Sequences and maps that become arrays and objects. A file system path's elements are paths
// again: it is none of them, and is written as its text.
template <typename C>
concept ValueRange = requires(const C& c) {
  c.begin();
  c.end();
  typename C::value_type;
};
template <typename C>
concept ValueContainer =
    ValueRange<C> && !std::is_convertible_v<const C&, std::string_view> &&
    !std::same_as<std::remove_cvref_t<C>, Value> &&
    !std::same_as<std::remove_cvref_t<C>, ValueRef> &&
    !std::same_as<std::remove_cvref_t<decltype(*std::declval<const C&>().begin())>, C>;
template <typename... Args>
concept ValueArguments = std::is_constructible_v<Value, Args...>;

// Payloads of notifications, settings values and JSON replies: null, a boolean, a signed,
// unsigned or floating number, a text, an array or an object whose members are kept sorted by
// key. Sixteen bytes: texts of up to 14 bytes are kept inside, longer ones and containers in
// blocks of the arena.
// As in a vector, adding or removing a member or an item moves the others: references,
// iterators and views into a container are not kept across such a change. Write
// `o["a"] = Value(o["b"])`, not `o["a"] = o["b"]`, when "a" may be new.
class alignas(8) Value {
 public:
  enum class value_t : std::uint8_t {
    null,
    object,
    array,
    string,
    boolean,
    number_integer,
    number_unsigned,
    number_float,
    binary,
    discarded
  };
  enum class error_handler_t : std::uint8_t { strict, replace, ignore };

  using array_t = std::vector<Value, ValueAllocator<Value>>;
  // Sorted by key, each key once.
  using object_t = std::vector<Member, ValueAllocator<Member>>;
  using iterator = ValueIterator<false>;
  using const_iterator = ValueIterator<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using value_type = Value;
  using reference = Value&;
  using const_reference = const Value&;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  Value() noexcept { clearRaw(); }
  Value(std::nullptr_t) noexcept { clearRaw(); }
  Value(value_t type);
  Value(bool b) noexcept {
    clearRaw();
    type_ = value_t::boolean;
    store(b);
  }
  template <ValueInteger T>
  Value(T n) noexcept {
    clearRaw();
    if constexpr (std::is_signed_v<T>) {
      type_ = value_t::number_integer;
      store(static_cast<std::int64_t>(n));
    } else {
      type_ = value_t::number_unsigned;
      store(static_cast<std::uint64_t>(n));
    }
  }
  template <std::floating_point T>
  Value(T d) noexcept {
    clearRaw();
    type_ = value_t::number_float;
    store(static_cast<double>(d));
  }
  template <ValueEnum E>
  Value(E e) noexcept : Value(static_cast<std::underlying_type_t<E>>(e)) {}
  Value(const char* text) : Value(std::string_view(text)) {}
  Value(const std::string& text) : Value(std::string_view(text)) {}
  Value(std::string_view text) {
    clearRaw();
    setText(text);
  }
  // An object when every element is a pair whose first item is a text, an array otherwise.
  Value(std::initializer_list<ValueRef> init);
  // Sequences become arrays, maps keyed by texts objects.
  template <ValueContainer C>
  Value(const C& container);

  Value(const Value& other);
  Value(Value&& other) noexcept {
    copyRaw(other);
    other.clearRaw();
  }
  Value& operator=(const Value& other) {
    if (this != &other) {
      Value copy(other);
      swap(copy);
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      Value taken(std::move(other));  // other may be a part of this value
      destroy();
      copyRaw(taken);
      taken.clearRaw();
    }
    return *this;
  }
  ~Value() { destroy(); }

  void swap(Value& other) noexcept {
    Value t(std::move(other));
    other.copyRaw(*this);
    copyRaw(t);
    t.clearRaw();
  }
  friend void swap(Value& a, Value& b) noexcept { a.swap(b); }

  static Value array(std::initializer_list<ValueRef> init = {});
  static Value object(std::initializer_list<ValueRef> init = {});

  // JSON text to a value. Invalid JSON, invalid UTF-8 or nesting beyond 1,024 levels throws
  // ValueError, or gives a discarded value when allow_exceptions is false.
  static Value parse(std::string_view text, std::nullptr_t = nullptr, bool allow_exceptions = true,
                     bool ignore_comments = false);

  // The value as JSON text: compact when indent < 0, else one member or item a line. Keys come
  // in sorted order; invalid UTF-8 in texts is replaced by U+FFFD whatever the handler.
  std::string dump(int indent = -1, char indent_char = ' ', bool ensure_ascii = false,
                   error_handler_t error_handler = error_handler_t::strict) const;

  value_t type() const noexcept { return type_; }
  bool is_null() const noexcept { return type_ == value_t::null; }
  bool is_boolean() const noexcept { return type_ == value_t::boolean; }
  bool is_number() const noexcept { return is_number_integer() || is_number_float(); }
  bool is_number_integer() const noexcept {
    return type_ == value_t::number_integer || type_ == value_t::number_unsigned;
  }
  bool is_number_unsigned() const noexcept { return type_ == value_t::number_unsigned; }
  bool is_number_float() const noexcept { return type_ == value_t::number_float; }
  bool is_string() const noexcept { return type_ == value_t::string; }
  bool is_array() const noexcept { return type_ == value_t::array; }
  bool is_object() const noexcept { return type_ == value_t::object; }
  bool is_structured() const noexcept { return is_array() || is_object(); }
  bool is_primitive() const noexcept {
    return !is_structured() && !is_discarded() && type_ != value_t::binary;
  }
  bool is_discarded() const noexcept { return type_ == value_t::discarded; }
  const char* type_name() const noexcept;

  // The value as T: a number as any arithmetic type (a boolean too), a boolean as bool, a text
  // as std::string or as a view into the value, arrays as sequences, objects as maps. Throws
  // ValueError for any other kind.
  template <typename T>
  T get() const;
  template <typename T>
  void get_to(T& out) const {
    out = get<T>();
  }
  // The array or object itself; throws ValueError for any other kind.
  // A text value reads as a std::string where one is wanted.
  operator std::string() const { return get<std::string>(); }
  template <typename R>
  R get_ref() const;
  template <typename R>
  R get_ref();

  // Members. A null value becomes an empty object on the first write; a missing key reads as null.
  Value& operator[](std::string_view key);
  Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
  Value& operator[](const std::string& key) { return (*this)[std::string_view(key)]; }
  const Value& operator[](std::string_view key) const;
  const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const Value& operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
  // Items. A null value becomes an empty array on the first write; writing past the end grows
  // the array with nulls; reading past it gives null.
  template <std::integral I>
  Value& operator[](I index) {
    return item(static_cast<std::size_t>(index));
  }
  template <std::integral I>
  const Value& operator[](I index) const {
    return item(static_cast<std::size_t>(index));
  }
  Value& at(std::string_view key);
  const Value& at(std::string_view key) const;
  Value& at(std::size_t index);
  const Value& at(std::size_t index) const;

  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  bool contains(std::string_view key) const;
  std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
  // The member's value as T, or fallback when the member is missing. Throws ValueError when
  // this is not an object or the member is not of T's kind.
  template <typename T>
  auto value(std::string_view key, T&& fallback) const;

  std::size_t erase(std::string_view key);
  iterator erase(const_iterator pos);
  iterator erase(const_iterator first, const_iterator last);
  void erase(std::size_t index);

  void push_back(Value&& v);
  void push_back(const Value& v) { push_back(Value(v)); }
  // On an object, a {key, value} pair is added as a member unless the key is there already;
  // otherwise the list's value is added as an item.
  void push_back(std::initializer_list<ValueRef> init);
  template <typename... Args>
  Value& emplace_back(Args&&... args) {
    push_back(Value(std::forward<Args>(args)...));
    return back();
  }
  Value& operator+=(Value&& v) {
    push_back(std::move(v));
    return *this;
  }
  Value& operator+=(const Value& v) {
    push_back(v);
    return *this;
  }
  std::pair<iterator, bool> emplace(std::string_view key, Value v);
  iterator insert(const_iterator pos, Value v);
  iterator insert(const_iterator pos, const_iterator first, const_iterator last);
  // Every member of other written into this object.
  void update(const Value& other);

  std::size_t size() const noexcept;
  bool empty() const noexcept;
  std::size_t max_size() const noexcept { return std::size_t{1} << 40; }
  void clear() noexcept;

  Value& front();
  const Value& front() const;
  Value& back();
  const Value& back() const;

  iterator begin() noexcept;
  iterator end() noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  const_iterator cbegin() const noexcept;
  const_iterator cend() const noexcept;
  reverse_iterator rbegin() noexcept;
  reverse_iterator rend() noexcept;
  const_reverse_iterator rbegin() const noexcept;
  const_reverse_iterator rend() const noexcept;
  // Key and value of each member (the index as text for an array's items).
  ValueItems<false> items() noexcept;
  ValueItems<true> items() const noexcept;

  friend bool operator==(const Value& a, const Value& b) noexcept;
  friend std::partial_ordering operator<=>(const Value& a, const Value& b) noexcept;
  friend std::ostream& operator<<(std::ostream& out, const Value& v);

  // The text of a string value (empty for any other kind).
  std::string_view textView() const noexcept {
    if (type_ != value_t::string) return {};
    if (small_ != kHeapText) return {bytes_, small_};
    const char* block = load<const char*>();
    std::size_t n;
    std::memcpy(&n, block, sizeof n);
    return {block + sizeof(std::size_t), n};
  }

 private:
  friend struct base::arena::ValueBuilder;
  static constexpr std::uint8_t kHeapText = 0xFF;
  static constexpr std::size_t kInlineText = 14;

  void clearRaw() noexcept {
    type_ = value_t::null;
    small_ = 0;
    std::memset(bytes_, 0, sizeof bytes_);
  }
  void copyRaw(const Value& o) noexcept {
    type_ = o.type_;
    small_ = o.small_;
    std::memcpy(bytes_, o.bytes_, sizeof bytes_);
  }
  template <typename P>
  P load() const noexcept {
    P p;
    std::memcpy(&p, bytes_ + 6, sizeof p);
    return p;
  }
  template <typename P>
  void store(P p) noexcept {
    std::memcpy(bytes_ + 6, &p, sizeof p);
  }
  array_t* arr() const noexcept { return load<array_t*>(); }
  object_t* obj() const noexcept { return load<object_t*>(); }
  // Makes this null value a text.
  void setText(std::string_view text) {
    if (text.size() <= kInlineText) {
      small_ = static_cast<std::uint8_t>(text.size());
      copyShort(bytes_, text.data(), text.size());
    } else {
      setLongText(text);
    }
    type_ = value_t::string;
  }
  void setLongText(std::string_view text);
  // Copies n <= 32 bytes in at most two fixed-size moves: the texts of a reply are short.
  static void copyShort(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  void destroy() noexcept {
    if (type_ == value_t::object || type_ == value_t::array ||
        (type_ == value_t::string && small_ == kHeapText))
      destroyHeld();
  }
  void destroyHeld() noexcept;
  Value& item(std::size_t index);
  const Value& item(std::size_t index) const;
  const Member* findMember(std::string_view key) const noexcept;
  [[noreturn]] void typeError(const char* what) const;
  template <typename T>
  T number() const;

  value_t type_;
  std::uint8_t small_;
  char bytes_[14];
};

struct Member {
  Value first;  // always a text
  Value second;
  std::string_view key() const noexcept { return first.textView(); }
};

// An element of an initializer list: a value moved from when it was a temporary, copied from
// otherwise.
class ValueRef {
 public:
  ValueRef(Value&& v) : owned_(std::move(v)), ptr_(&owned_), temporary_(true) {}
  ValueRef(const Value& v) : ptr_(&v), temporary_(false) {}
  ValueRef(std::initializer_list<ValueRef> init) : owned_(init), ptr_(&owned_), temporary_(true) {}
  template <ValueArguments... Args>
  ValueRef(Args&&... args) : owned_(std::forward<Args>(args)...), ptr_(&owned_), temporary_(true) {}
  ValueRef(const ValueRef&) = delete;
  ValueRef& operator=(const ValueRef&) = delete;

  Value take() const { return temporary_ ? std::move(owned_) : *ptr_; }
  const Value& operator*() const { return *ptr_; }
  const Value* operator->() const { return ptr_; }

 private:
  mutable Value owned_;
  const Value* ptr_;
  bool temporary_;
};

// Walks an array's items or an object's members' values; over any other value it visits the
// value itself once (nothing for null).
template <bool Const>
class ValueIterator {
  using V = std::conditional_t<Const, const Value, Value>;
  using M = std::conditional_t<Const, const Member, Member>;

 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = V*;
  using reference = V&;

  ValueIterator() = default;
  ValueIterator(V* item, M* member) : item_(item), member_(member) {}
  operator ValueIterator<true>() const requires(!Const) { return {item_, member_}; }

  V& operator*() const { return member_ ? member_->second : *item_; }
  V* operator->() const { return &**this; }
  V& value() const { return **this; }
  // The member's key; throws ValueError when walking anything but an object.
  std::string_view key() const {
    if (!member_) throw ValueError("key() of an iterator that does not walk an object");
    return member_->key();
  }
  V& operator[](difference_type n) const { return *(*this + n); }

  ValueIterator& operator++() { return *this += 1; }
  ValueIterator operator++(int) {
    auto t = *this;
    ++*this;
    return t;
  }
  ValueIterator& operator--() { return *this -= 1; }
  ValueIterator operator--(int) {
    auto t = *this;
    --*this;
    return t;
  }
  ValueIterator& operator+=(difference_type n) {
    if (member_)
      member_ += n;
    else
      item_ += n;
    return *this;
  }
  ValueIterator& operator-=(difference_type n) { return *this += -n; }
  friend ValueIterator operator+(ValueIterator it, difference_type n) { return it += n; }
  friend ValueIterator operator+(difference_type n, ValueIterator it) { return it += n; }
  friend ValueIterator operator-(ValueIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const ValueIterator& a, const ValueIterator& b) {
    return a.member_ || b.member_ ? a.member_ - b.member_ : a.item_ - b.item_;
  }
  friend bool operator==(const ValueIterator& a, const ValueIterator& b) {
    return a.item_ == b.item_ && a.member_ == b.member_;
  }
  friend auto operator<=>(const ValueIterator& a, const ValueIterator& b) { return (a - b) <=> 0; }

  M* member() const { return member_; }
  V* item() const { return item_; }

 private:
  V* item_ = nullptr;
  M* member_ = nullptr;
};

// One member of items(): key() and value(), or `auto& [key, value]`.
template <bool Const>
class ValueItem {
  using V = std::conditional_t<Const, const Value, Value>;

 public:
  ValueItem(ValueIterator<Const> it, std::size_t index) : it_(it), index_(index) {}
  // The key as a std::string of the item's own (an array's index as text).
  const std::string& key() const {
    if (it_.member())
      keyText_.assign(it_.member()->key());
    else
      keyText_ = std::to_string(index_);
    return keyText_;
  }
  V& value() const { return *it_; }
  const ValueIterator<Const>& at() const { return it_; }
  void advance() {
    ++it_;
    ++index_;
  }
  template <std::size_t I>
  decltype(auto) get() const {
    if constexpr (I == 0)
      return key();
    else
      return value();
  }

 private:
  ValueIterator<Const> it_;
  std::size_t index_;
  mutable std::string keyText_;
};

template <bool Const>
class ValueItems {
 public:
  // Its own item: `for (auto& [key, value] : v.items())` binds to what it points at.
  class iterator : public ValueItem<Const> {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ValueItem<Const>;
    using difference_type = std::ptrdiff_t;
    using reference = const ValueItem<Const>&;
    iterator(ValueIterator<Const> it, std::size_t index) : ValueItem<Const>(it, index) {}
    const ValueItem<Const>& operator*() const { return *this; }
    iterator& operator++() {
      this->advance();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at() == b.at(); }
  };
  ValueItems(ValueIterator<Const> first, ValueIterator<Const> last) : first_(first), last_(last) {}
  iterator begin() const { return {first_, 0}; }
  iterator end() const { return {last_, 0}; }

 private:
  ValueIterator<Const> first_, last_;
};

inline Value::iterator Value::begin() noexcept {
  switch (type_) {
    case value_t::null:
      return {};
    case value_t::array:
      return {arr()->data(), nullptr};
    case value_t::object:
      return obj()->empty() ? iterator{} : iterator{nullptr, obj()->data()};
    default:
      return {this, nullptr};
  }
}
inline Value::iterator Value::end() noexcept {
  switch (type_) {
    case value_t::null:
      return {};
    case value_t::array:
      return {arr()->data() + arr()->size(), nullptr};
    case value_t::object:
      return obj()->empty() ? iterator{} : iterator{nullptr, obj()->data() + obj()->size()};
    default:
      return {this + 1, nullptr};
  }
}
inline Value::const_iterator Value::begin() const noexcept {
  return const_cast<Value*>(this)->begin();
}
inline Value::const_iterator Value::end() const noexcept {
  return const_cast<Value*>(this)->end();
}
inline Value::const_iterator Value::cbegin() const noexcept {
  return begin();
}
inline Value::const_iterator Value::cend() const noexcept {
  return end();
}
inline Value::reverse_iterator Value::rbegin() noexcept {
  return reverse_iterator(end());
}
inline Value::reverse_iterator Value::rend() noexcept {
  return reverse_iterator(begin());
}
inline Value::const_reverse_iterator Value::rbegin() const noexcept {
  return const_reverse_iterator(end());
}
inline Value::const_reverse_iterator Value::rend() const noexcept {
  return const_reverse_iterator(begin());
}
inline ValueItems<false> Value::items() noexcept {
  return {begin(), end()};
}
inline ValueItems<true> Value::items() const noexcept {
  return {begin(), end()};
}

// Comparisons with numbers, texts and null without building a value by hand.
template <typename S>
concept ValueScalar = std::is_arithmetic_v<S> || std::is_enum_v<S> || std::is_null_pointer_v<S> ||
    std::is_convertible_v<const S&, std::string_view>;
template <ValueScalar S>
bool operator==(const Value& a, const S& b) {
  return a == Value(b);
}
template <ValueScalar S>
std::partial_ordering operator<=>(const Value& a, const S& b) {
  return a <=> Value(b);
}

template <ValueContainer C>
Value::Value(const C& container) {
  clearRaw();
  using E = typename C::value_type;
  // Built aside, so that nothing is left behind when an allocation fails half way.
  Value made;
  if constexpr (requires(const E& e) {
                  { e.first } -> std::convertible_to<std::string_view>;
                  e.second;
                }) {
    made = object();
    for (const auto& [k, v] : container) made[std::string_view(k)] = Value(v);
  } else {
    made = array();
    made.arr()->reserve(
        static_cast<std::size_t>(std::distance(container.begin(), container.end())));
    for (const auto& e : container) made.arr()->emplace_back(e);
  }
  copyRaw(made);
  made.clearRaw();
}

template <typename T>
T Value::number() const {
  switch (type_) {
    case value_t::number_integer:
      return static_cast<T>(load<std::int64_t>());
    case value_t::number_unsigned:
      return static_cast<T>(load<std::uint64_t>());
    case value_t::number_float:
      return static_cast<T>(load<double>());
    case value_t::boolean:
      return static_cast<T>(load<bool>());
    default:
      typeError("a number");
  }
}

template <typename T>
T Value::get() const {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Value>) {
    return *this;
  } else if constexpr (std::is_same_v<U, bool>) {
    if (type_ != value_t::boolean) typeError("a boolean");
    return load<bool>();
  } else if constexpr (std::is_arithmetic_v<U>) {
    return number<U>();
  } else if constexpr (std::is_enum_v<U>) {
    return static_cast<U>(number<std::underlying_type_t<U>>());
  } else if constexpr (std::is_same_v<U, std::string_view>) {
    if (type_ != value_t::string) typeError("a text");
    return textView();
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (type_ != value_t::string) typeError("a text");
    return std::string(textView());
  } else if constexpr (requires(U & u) { typename U::mapped_type; }) {
    if (type_ != value_t::object) typeError("an object");
    U out;
    for (const auto& m : *obj())
      out.emplace(typename U::key_type(m.key()), m.second.get<typename U::mapped_type>());
    return out;
  } else {
    static_assert(
        requires(U & u) { u.push_back(std::declval<typename U::value_type>()); },
        "no conversion of a value to this type");
    if (type_ != value_t::array) typeError("an array");
    U out;
    for (const auto& e : *arr()) out.push_back(e.get<typename U::value_type>());
    return out;
  }
}

template <typename R>
R Value::get_ref() {
  using U = std::remove_cvref_t<R>;
  static_assert(
      std::is_reference_v<R> && (std::is_same_v<U, array_t> || std::is_same_v<U, object_t>),
      "get_ref gives array_t& or object_t&");
  if constexpr (std::is_same_v<U, array_t>) {
    if (type_ != value_t::array) typeError("an array");
    return *arr();
  } else {
    if (type_ != value_t::object) typeError("an object");
    return *obj();
  }
}
template <typename R>
R Value::get_ref() const {
  static_assert(std::is_const_v<std::remove_reference_t<R>>, "a const value gives const refs");
  return const_cast<Value*>(this)->get_ref<R>();
}

template <typename T>
auto Value::value(std::string_view key, T&& fallback) const {
  using D = std::decay_t<T>;
  using R = std::conditional_t<std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                                   std::is_same_v<D, std::string_view>,
                               std::string, D>;
  if (type_ != value_t::object) typeError("an object");
  if (const Member* m = findMember(key)) return m->second.get<R>();
  return R(std::forward<T>(fallback));
}

}  // namespace arena

using Value = arena::Value;

}  // namespace base

template <bool Const>
struct std::tuple_size<base::arena::ValueItem<Const>> : std::integral_constant<std::size_t, 2> {};
template <bool Const>
struct std::tuple_element<0, base::arena::ValueItem<Const>> {
  using type = const std::string&;
};
template <bool Const>
struct std::tuple_element<1, base::arena::ValueItem<Const>> {
  using type = std::conditional_t<Const, const base::Value&, base::Value&>;
};
