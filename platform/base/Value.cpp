/*
 * Implements a JSON-like value: construction, copying, lookup, editing, comparison and release. A
 * value carries a kind tag and a scalar, a text, or a pointer to an array or object that it owns
 * alone; long texts live in length-prefixed blocks. Objects keep their members sorted by key
 * without duplicates, and lookup, insertion and comparison depend on that order. Methods that add
 * entries turn a null into the container they need, const subscripts answer a missing entry with a
 * shared null, and an unsuitable kind throws through typeError().
 */
#include "platform/base/Value.h"

#include <ostream>

#include "platform/base/Json.h"

namespace base::arena {

namespace {

// The size alone decides between the arena and the global heap, so freeBytes() must be given
// exactly the size asked for here.
void* allocateBytes(std::size_t bytes) {
  if (kArenaForValues && bytes <= kArenaLargestBlock) return arenaAllocate(bytes);
  return ::operator new(bytes);
}

void freeBytes(void* block, std::size_t bytes) noexcept {
  if (kArenaForValues && bytes <= kArenaLargestBlock) return arenaDeallocate(block);
  ::operator delete(block);
}

template <typename C, typename... Args>
C* make(Args&&... args) {
  ValueAllocator<C> a;
  C* p = a.allocate(1);
  try {
    return new (p) C(std::forward<Args>(args)...);
  } catch (...) {
    a.deallocate(p, 1);
    throw;
  }
}

template <typename C>
void unmake(C* p) noexcept {
  p->~C();
  ValueAllocator<C>().deallocate(p, 1);
}

// Binary search for the first member whose key is not below the given one: the member itself if
// present, otherwise the place where it must be inserted to keep the order.
Value::object_t::iterator lowerBound(Value::object_t& o, std::string_view key) {
  return std::lower_bound(o.begin(), o.end(), key,
                          [](const Member& m, std::string_view k) { return m.key() < k; });
}

const Value& nullValue() {
  static const Value null;
  return null;
}

// The rank of a kind among others when two values of different kinds are ordered.
int kindRank(Value::value_t t) {
  switch (t) {
    case Value::value_t::null:
      return 0;
    case Value::value_t::boolean:
      return 1;
    // The number kinds share a rank; operator<=> has already compared two numbers by value before
    // it asks for ranks.
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      return 2;
    case Value::value_t::object:
      return 3;
    case Value::value_t::array:
      return 4;
    case Value::value_t::string:
      return 5;
    default:
      return 6;
  }
}

}  // namespace

Value::Value(value_t type) {
  clearRaw();
  switch (type) {
    case value_t::object:
      store(make<object_t>());
      break;
    case value_t::array:
      store(make<array_t>());
      break;
    case value_t::string:
      setText({});
      break;
    default:
      break;
  }
  type_ = type;
}

// Reads a list as an object when each item is a two-item array starting with a text, otherwise as
// an array: {{"a", 1}, {"b", 2}} gives an object with members a and b, while {{"a", 1}, 2} gives
// an array of two items. An empty list passes the test and gives an object.
Value::Value(std::initializer_list<ValueRef> init) {
  clearRaw();
  bool isObject = std::all_of(init.begin(), init.end(), [](const ValueRef& r) {
    return r->is_array() && r->arr()->size() == 2 && (*r->arr())[0].is_string();
  });
  // Built aside, so that nothing is left behind when an allocation fails half way.
  Value made(isObject ? value_t::object : value_t::array);
  if (isObject) {
    made.obj()->reserve(init.size());
    // The first of repeated keys is kept.
    for (const ValueRef& r : init) {
      Value pair = r.take();
      auto& items = *pair.arr();
      made.emplace(items[0].textView(), std::move(items[1]));
    }
  } else {
    made.arr()->reserve(init.size());
    for (const ValueRef& r : init) made.arr()->push_back(r.take());
  }
  // Hands over the raw contents; made is then cleared so that its destructor does not free what
  // this value now owns.
  copyRaw(made);
  made.clearRaw();
}

// Skips the pair test, so array({{"a", 1}}) stays an array holding one two-item array.
Value Value::array(std::initializer_list<ValueRef> init) {
  Value out(value_t::array);
  out.arr()->reserve(init.size());
  for (const ValueRef& r : init) out.arr()->push_back(r.take());
  return out;
}

Value Value::object(std::initializer_list<ValueRef> init) {
  if (init.size() == 0) return Value(value_t::object);
  Value out(init);
  if (!out.is_object()) throw ValueError("object() takes pairs whose first item is a text");
  return out;
}

// Copies deeply: copying a container runs this constructor again for its nested values, so the
// recursion goes as deep as the nesting.
Value::Value(const Value& other) {
  clearRaw();
  switch (other.type_) {
    case value_t::string:
      setText(other.textView());
      return;
    case value_t::array:
      store(make<array_t>(*other.arr()));
      break;
    case value_t::object:
      store(make<object_t>(*other.obj()));
      break;
    default:
      copyRaw(other);
      return;
  }
  type_ = other.type_;
}

// The block holds the length as a size_t, then the bytes, with no terminator. With an 8-byte
// size_t, a 40-byte text takes 48 bytes.
void Value::setLongText(std::string_view text) {
  std::size_t n = text.size();
  auto* block = static_cast<char*>(allocateBytes(sizeof n + n));
  std::memcpy(block, &n, sizeof n);
  if (n <= 32)
    copyShort(block + sizeof n, text.data(), n);
  else
    std::memcpy(block + sizeof n, text.data(), n);
  small_ = kHeapText;
  store<const char*>(block);
}

// Releases what the value owns and leaves it cleared, so a second call finds nothing to free.
void Value::destroyHeld() noexcept {
  switch (type_) {
    case value_t::string:
      if (small_ == kHeapText) {
        auto* block = load<char*>();
        // The stored length gives back the size passed to allocateBytes(), so the block returns to
        // the allocator it came from.
        std::size_t n;
        std::memcpy(&n, block, sizeof n);
        freeBytes(block, sizeof n + n);
      }
      break;
    case value_t::array: {
      // The batch must stay in scope while unmake() destroys the nested values, which free their
      // own blocks in turn.
      ArenaFreeBatch batch;
      unmake(arr());
      break;
    }
    case value_t::object: {
      ArenaFreeBatch batch;
      unmake(obj());
      break;
    }
    default:
      break;
  }
  clearRaw();
}

const char* Value::type_name() const noexcept {
  switch (type_) {
    case value_t::null:
      return "null";
    case value_t::object:
      return "object";
    case value_t::array:
      return "array";
    case value_t::string:
      return "string";
    case value_t::boolean:
      return "boolean";
    case value_t::discarded:
      return "discarded";
    case value_t::binary:
      return "binary";
    default:
      return "number";
  }
}

// Always throws; callers such as the range erase() rely on this and have no return after it.
void Value::typeError(const char* what) const {
  throw ValueError(std::string("value is ") + type_name() + ", not " + what);
}

const Member* Value::findMember(std::string_view key) const noexcept {
  if (type_ != value_t::object) return nullptr;
  auto& o = *obj();
  auto it = lowerBound(o, key);
  return it != o.end() && it->key() == key ? &*it : nullptr;
}

// A missing key is inserted with a default value at its sorted place. The insert can move other
// members, so references and iterators taken earlier may no longer hold.
Value& Value::operator[](std::string_view key) {
  if (is_null()) *this = Value(value_t::object);
  if (!is_object()) typeError("an object");
  auto& o = *obj();
  auto it = lowerBound(o, key);
  if (it != o.end() && it->key() == key) return it->second;
  return o.insert(it, Member{Value(key), Value()})->second;
}

// Reading never inserts: a missing key, or any key of a null, gives the shared null. Other kinds
// throw.
const Value& Value::operator[](std::string_view key) const {
  if (is_null()) return nullValue();
  if (!is_object()) typeError("an object");
  const Member* m = findMember(key);
  return m ? m->second : nullValue();
}

// An index past the end grows the array: item(3) on a one-item array leaves four items, the new
// ones default values.
Value& Value::item(std::size_t index) {
  if (is_null()) *this = Value(value_t::array);
  if (!is_array()) typeError("an array");
  if (index >= arr()->size()) arr()->resize(index + 1);
  return (*arr())[index];
}

const Value& Value::item(std::size_t index) const {
  if (is_null()) return nullValue();
  if (!is_array()) typeError("an array");
  return index < arr()->size() ? (*arr())[index] : nullValue();
}

Value& Value::at(std::string_view key) {
  return const_cast<Value&>(std::as_const(*this).at(key));
}

const Value& Value::at(std::string_view key) const {
  if (!is_object()) typeError("an object");
  const Member* m = findMember(key);
  if (!m) throw ValueError("no member \"" + std::string(key) + "\"");
  return m->second;
}

Value& Value::at(std::size_t index) {
  return const_cast<Value&>(std::as_const(*this).at(index));
}

const Value& Value::at(std::size_t index) const {
  if (!is_array()) typeError("an array");
  if (index >= arr()->size()) throw ValueError("no item " + std::to_string(index));
  return (*arr())[index];
}

Value::iterator Value::find(std::string_view key) {
  const Member* m = findMember(key);
  return m ? iterator{nullptr, const_cast<Member*>(m)} : end();
}

Value::const_iterator Value::find(std::string_view key) const {
  return const_cast<Value*>(this)->find(key);
}

bool Value::contains(std::string_view key) const {
  return findMember(key) != nullptr;
}

std::size_t Value::erase(std::string_view key) {
  if (!is_object()) typeError("an object");
  auto& o = *obj();
  auto it = lowerBound(o, key);
  if (it == o.end() || it->key() != key) return 0;
  o.erase(it);
  return 1;
}

Value::iterator Value::erase(const_iterator pos) {
  return erase(pos, pos + 1);
}

// Works in offsets, because an iterator here is a bare pointer into the storage. Erasing positions
// 1 up to but not including 3 of five items leaves three and returns position 1, now the item that
// followed the range. Both ends must belong to this value.
Value::iterator Value::erase(const_iterator first, const_iterator last) {
  if (is_array()) {
    auto& a = *arr();
    auto from = a.begin() + (first.item() - a.data());
    auto to = a.begin() + (last.item() - a.data());
    auto at = a.erase(from, to) - a.begin();
    return {a.data() + at, nullptr};
  }
  if (is_object()) {
    auto& o = *obj();
    auto from = o.begin() + (first.member() - o.data());
    auto to = o.begin() + (last.member() - o.data());
    auto at = o.erase(from, to) - o.begin();
    return o.empty() ? iterator{} : iterator{nullptr, o.data() + at};
  }
  typeError("an array or an object");
}

void Value::erase(std::size_t index) {
  if (!is_array()) typeError("an array");
  if (index >= arr()->size()) throw ValueError("no item " + std::to_string(index));
  arr()->erase(arr()->begin() + static_cast<std::ptrdiff_t>(index));
}

void Value::push_back(Value&& v) {
  if (is_null()) *this = Value(value_t::array);
  if (!is_array()) typeError("an array");
  arr()->push_back(std::move(v));
}

// On an object, a two-item list starting with a text is a member to add, and an existing key keeps
// its value; on an array, {"a", 1} is appended as one nested array.
void Value::push_back(std::initializer_list<ValueRef> init) {
  if (is_object() && init.size() == 2 && init.begin()->operator*().is_string()) {
    Value key = init.begin()->take();
    emplace(key.textView(), (init.begin() + 1)->take());
    return;
  }
  push_back(Value(init));
}

// Inserts only when the key is absent; otherwise the stored value stays, v is dropped and the flag
// is false.
std::pair<Value::iterator, bool> Value::emplace(std::string_view key, Value v) {
  if (is_null()) *this = Value(value_t::object);
  if (!is_object()) typeError("an object");
  auto& o = *obj();
  auto it = lowerBound(o, key);
  if (it != o.end() && it->key() == key) return {{nullptr, &*it}, false};
  it = o.insert(it, Member{Value(key), std::move(v)});
  return {{nullptr, &*it}, true};
}

Value::iterator Value::insert(const_iterator pos, Value v) {
  if (is_null()) *this = Value(value_t::array);
  if (!is_array()) typeError("an array");
  auto& a = *arr();
  // An iterator without an item pointer, as from a value that was null until now, stands for
  // position 0.
  auto at = pos.item() ? pos.item() - a.data() : 0;
  auto it = a.insert(a.begin() + at, std::move(v));
  return {&*it, nullptr};
}

Value::iterator Value::insert(const_iterator pos, const_iterator first, const_iterator last) {
  if (is_null()) *this = Value(value_t::array);
  if (!is_array()) typeError("an array");
  auto& a = *arr();
  auto at = pos.item() ? pos.item() - a.data() : 0;
  // Copied first: the range may be this array's own.
  array_t copies;
  for (auto it = first; it != last; ++it) copies.push_back(*it);
  a.insert(a.begin() + at, std::make_move_iterator(copies.begin()),
           std::make_move_iterator(copies.end()));
  return {a.data() + at, nullptr};
}

// Replaces whole members and does not merge nested objects: updating {"a": {"x": 1}} with {"a":
// {"y": 2}} leaves only y under a.
void Value::update(const Value& other) {
  if (is_null()) *this = Value(value_t::object);
  if (!is_object()) typeError("an object");
  if (!other.is_object()) other.typeError("an object");
  // Copied first: other may be a member of this object, which an insert moves.
  Value source(other);
  for (auto& m : *source.obj()) (*this)[m.key()] = std::move(m.second);
}

std::size_t Value::size() const noexcept {
  switch (type_) {
    case value_t::null:
      return 0;
    case value_t::array:
      return arr()->size();
    case value_t::object:
      return obj()->size();
    // A scalar or a text counts as one entry, even an empty text; empty() agrees.
    default:
      return 1;
  }
}

bool Value::empty() const noexcept {
  switch (type_) {
    case value_t::null:
      return true;
    case value_t::array:
      return arr()->empty();
    case value_t::object:
      return obj()->empty();
    default:
      return false;
  }
}

void Value::clear() noexcept {
  switch (type_) {
    case value_t::array:
      arr()->clear();
      break;
    case value_t::object:
      obj()->clear();
      break;
    case value_t::string:
      destroyHeld();
      setText({});
      break;
    case value_t::boolean:
      store(false);
      break;
    case value_t::number_integer:
      store(std::int64_t{0});
      break;
    case value_t::number_unsigned:
      store(std::uint64_t{0});
      break;
    case value_t::number_float:
      store(0.0);
      break;
    default:
      break;
  }
}

Value& Value::front() {
  return const_cast<Value&>(std::as_const(*this).front());
}

const Value& Value::front() const {
  if (is_null() || empty()) throw ValueError("front() of an empty value");
  return *begin();
}

Value& Value::back() {
  return const_cast<Value&>(std::as_const(*this).back());
}

const Value& Value::back() const {
  if (is_null() || empty()) throw ValueError("back() of an empty value");
  return *(end() - 1);
}

// Values of different kinds are equal only when both are numbers that compare equal, so integer 1
// equals 1.0 but not the text "1".
bool operator==(const Value& a, const Value& b) noexcept {
  using T = Value::value_t;
  if (a.type_ == b.type_) {
    switch (a.type_) {
      case T::null:
        return true;
      case T::boolean:
        return a.load<bool>() == b.load<bool>();
      case T::number_integer:
        return a.load<std::int64_t>() == b.load<std::int64_t>();
      case T::number_unsigned:
        return a.load<std::uint64_t>() == b.load<std::uint64_t>();
      case T::number_float:
        return a.load<double>() == b.load<double>();
      case T::string:
        return a.textView() == b.textView();
      case T::array:
        return *a.arr() == *b.arr();
      case T::object: {
        const auto& x = *a.obj();
        const auto& y = *b.obj();
        if (x.size() != y.size()) return false;
        // Both sides are sorted by key, so members at the same position must match; the order of
        // insertion plays no part.
        for (std::size_t i = 0; i < x.size(); ++i)
          if (x[i].key() != y[i].key() || x[i].second != y[i].second) return false;
        return true;
      }
      default:
        return false;
    }
  }
  if (a.is_number() && b.is_number()) return (a <=> b) == 0;
  return false;
}

// The order is partial because a discarded value or a NaN has no place in it. Different kinds rank
// as null, boolean, number, object, array, text.
std::partial_ordering operator<=>(const Value& a, const Value& b) noexcept {
  using T = Value::value_t;
  if (a.is_discarded() || b.is_discarded()) return std::partial_ordering::unordered;
  if (a.is_number() && b.is_number()) {
    if (a.type_ == T::number_integer && b.type_ == T::number_integer)
      return a.load<std::int64_t>() <=> b.load<std::int64_t>();
    if (a.type_ == T::number_unsigned && b.type_ == T::number_unsigned)
      return a.load<std::uint64_t>() <=> b.load<std::uint64_t>();
    if (a.type_ != T::number_float && b.type_ != T::number_float) {
      // One signed, one unsigned: a negative one is the smaller.
      auto s = a.type_ == T::number_integer ? a.load<std::int64_t>() : b.load<std::int64_t>();
      auto u = a.type_ == T::number_unsigned ? a.load<std::uint64_t>() : b.load<std::uint64_t>();
      // With a = unsigned 5 and b = integer -1, s is -1 and o is less; as a is the unsigned side,
      // the return below reverses it to greater. Casting s without the sign test would make -1 a
      // huge number.
      auto o = s < 0 ? std::strong_ordering::less : static_cast<std::uint64_t>(s) <=> u;
      return a.type_ == T::number_integer ? o : 0 <=> o;
    }
    // At least one side is a double here, so an integer is converted too and may be rounded beyond
    // 2^53.
    return a.number<double>() <=> b.number<double>();
  }
  if (a.type_ != b.type_) return kindRank(a.type_) <=> kindRank(b.type_);
  switch (a.type_) {
    case T::boolean:
      return a.load<bool>() <=> b.load<bool>();
    case T::string:
      return a.textView() <=> b.textView();
    case T::array:
      return std::lexicographical_compare_three_way(a.arr()->begin(), a.arr()->end(),
                                                    b.arr()->begin(), b.arr()->end());
    case T::object:
      return std::lexicographical_compare_three_way(
          a.obj()->begin(), a.obj()->end(), b.obj()->begin(), b.obj()->end(),
          [](const Member& x, const Member& y) -> std::partial_ordering {
            // The key decides before the value: {"a": 2} comes before {"b": 1}.
            if (auto c = x.key() <=> y.key(); c != 0) return c;
            return x.second <=> y.second;
          });
    default:
      return std::partial_ordering::equivalent;
  }
}

std::ostream& operator<<(std::ostream& out, const Value& v) {
  return out << v.dump();
}

}  // namespace base::arena
