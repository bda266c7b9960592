// Every image name the code asks for has a picture in the app's resources. The names are read
// from the source tree, so names that later code adds are checked as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/draw/Pictures.h"

namespace {

namespace fs = std::filesystem;

// One scanned file. Positions in text are plain offsets shared by all the helpers below, and
// where() turns them into line numbers. That works because blanking comments changes neither the
// length nor the newlines.
struct Source {
  std::string path;
  std::string text;  // comments blanked, strings kept
};

// Blanks comments, keeping offsets, string and character literals.
std::string withoutComments(const std::string& s) {
  // Blanking happens in a copy while s is still read, so i is at the same time an offset in the
  // input and in the result.
  std::string out = s;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '"' || s[i] == '\'') {
      char q = s[i++];
      while (i < s.size() && s[i] != q && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') out[i++] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// The index of the bracket closing the one at open, skipping literals; npos when unbalanced.
size_t closing(const std::string& t, size_t open) {
  // The three bracket kinds share one depth, so open must be at an opening bracket. In "(a[1])"
  // from 0 the depth goes 1, 2, 1, 0 and the result is 5. A bracket inside a literal is not
  // counted.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"' || c == '\'') {
      for (++i; i < t.size() && t[i] != c; i += t[i] == '\\' ? 2 : 1) {
      }
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) return i;
    }
  }
  return std::string::npos;
}

std::string trim(const std::string& s) {
  // Text of nothing but blanks gives npos for a, which must be caught before substr is called with
  // it.
  size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The top-level items of a comma list (angle brackets count in a parameter list).
std::vector<std::string> splitList(const std::string& t, bool angles) {
  // Empty items between commas are kept, so an item's index is its argument position: "a,,b" gives
  // three. An empty last item is dropped, so "" gives no items and a trailing comma adds none.
  std::vector<std::string> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '"' || c == '\'') {
      for (++i; i < t.size() && t[i] != c; i += t[i] == '\\' ? 2 : 1) {
      }
    } else if (c == '(' || c == '{' || c == '[' || (angles && c == '<')) {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']' || (angles && c == '>')) {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(trim(t.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!trim(t.substr(start)).empty()) out.push_back(trim(t.substr(start)));
  return out;
}

// A parameter declaration ("const std::string& name = x") rather than an argument.
bool isDeclaration(const std::string& item) {
  // The pattern needs a type, then at least one space, & or *, then a name, and lets a default
  // value follow. A lone variable, a literal or a call does not match, which is how callers tell a
  // definition from a call.
  static const std::regex decl(
      R"(^(const\s+)?[A-Za-z_][\w:]*(<.*>)?[\s&*]+[A-Za-z_]\w*(\s*=.*)?$)");
  return std::regex_match(item, decl);
}

// In an access path the last name is the one that holds the value: "row.icon" gives "icon", and
// "const char* icon" gives the same. The result is empty when there is no identifier, as in "42".
// Indexes must be removed first, or "icons[i]" would give "i".
std::string lastIdentifier(const std::string& t) {
  static const std::regex ident(R"([A-Za-z_]\w*)");
  std::string last;
  for (auto it = std::sregex_iterator(t.begin(), t.end(), ident); it != std::sregex_iterator();
       ++it)
    last = it->str();
  return last;
}

// The cast is needed because isalnum is undefined for negative values, which the bytes of
// non-ASCII characters can be where char is signed.
bool isIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where the word stands alone in the text.
std::vector<size_t> occurrences(const std::string& t, const std::string& word) {
  // A hit counts when neither neighbour is an identifier character, so "icon" is not found in
  // "icons" or "my_icon". Literals were kept in the text, so hits inside them are returned too;
  // callers look at what follows the word.
  std::vector<size_t> out;
  for (size_t i = t.find(word); i != std::string::npos; i = t.find(word, i + 1)) {
    bool before = i == 0 || !isIdentChar(t[i - 1]);
    bool after = i + word.size() >= t.size() || !isIdentChar(t[i + word.size()]);
    if (before && after) out.push_back(i);
  }
  return out;
}

size_t skipSpace(const std::string& t, size_t i) {
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  return i;
}

// After a single "=" (not "=="), the text up to the ";"; empty otherwise.
std::string assigned(const std::string& t, size_t i) {
  // The caller passes the offset just after the name and its spaces, so "<=" or "+=" fails here on
  // the first character and "==" on the second. With no ";" after it the result is empty as well.
  if (i + 1 >= t.size() || t[i] != '=' || t[i + 1] == '=') return "";
  size_t end = t.find(';', i);
  return end == std::string::npos ? "" : t.substr(i + 1, end - i - 1);
}

// A function definition: its name, parameter names and body.
struct Function {
  // The position of a name in params is what links a parameter to the arguments of calls. open and
  // close are the offsets of the body's braces, and open also identifies the function within its
  // file.
  std::string name;
  std::vector<std::string> params;
  size_t open;
  size_t close;
};

// Works backwards from each "{": over qualifiers to a ")", over the parameter list to its "(", and
// then to the word before it. A brace that does not fit this shape, such as that of a struct, an
// initialiser or an else, is passed over.
std::vector<Function> functionsOf(const std::string& t) {
  static const std::set<std::string> notFunctions = {"if", "for", "while", "switch", "catch"};
  static const std::set<std::string> qualifiers = {"const", "override", "noexcept", "final"};
  std::vector<Function> out;
  for (size_t open = t.find('{'); open != std::string::npos; open = t.find('{', open + 1)) {
    size_t j = open;
    // For ") const override {" the loop drops "override", then "const", and stops at the ")"
    // because no word ends there.
    while (true) {  // back over spaces and qualifiers to the ")"
      while (j > 0 && std::isspace(static_cast<unsigned char>(t[j - 1]))) --j;
      size_t w = j;
      while (w > 0 && isIdentChar(t[w - 1])) --w;
      if (w == j || !qualifiers.count(t.substr(w, j - w))) break;
      j = w;
    }
    if (j == 0 || t[j - 1] != ')') continue;
    size_t close = j - 1, lp = std::string::npos;
    int depth = 0;
    // k is unsigned, so the decrement sits in the condition: the loop can visit index 0 and still
    // end without wrapping round. Nested parentheses, as in a default argument, raise the depth,
    // so the "(" found is the one that opens the list.
    for (size_t k = close + 1; k-- > 0;) {
      if (t[k] == ')') {
        ++depth;
      } else if (t[k] == '(' && --depth == 0) {
        lp = k;
        break;
      }
    }
    if (lp == std::string::npos) continue;
    size_t n = lp;
    while (n > 0 && std::isspace(static_cast<unsigned char>(t[n - 1]))) --n;
    size_t w = n;
    while (w > 0 && isIdentChar(t[w - 1])) --w;
    std::string name = t.substr(w, n - w);
    // Control statements have the same shape as a definition and are excluded by their word. A
    // lambda is excluded because a "]" and not a word stands before its "(".
    if (name.empty() || notFunctions.count(name) ||
        std::isdigit(static_cast<unsigned char>(name[0])))
      continue;
    Function fn{name, {}, open, closing(t, open)};
    if (fn.close == std::string::npos) continue;
    // The default value is cut off before the last identifier is taken, so "int n = kMax" gives
    // "n" and not "kMax". An unnamed parameter still yields its type's name, which keeps the later
    // parameters at their right index.
    for (const auto& p : splitList(t.substr(lp + 1, close - lp - 1), true))
      fn.params.push_back(lastIdentifier(p.substr(0, p.find('='))));
    out.push_back(std::move(fn));
  }
  return out;
}

// A struct with plain fields: its name, field names and where its definition ends.
struct Struct {
  std::string name;
  // Fields are in declaration order, so a field's index is also its place in a braced initialiser.
  std::vector<std::string> fields;
  size_t end;
};

std::vector<Struct> structsOf(const std::string& t) {
  std::vector<Struct> out;
  for (size_t at : occurrences(t, "struct")) {
    size_t i = skipSpace(t, at + 6), w = i;
    while (i < t.size() && isIdentChar(t[i])) ++i;
    size_t open = skipSpace(t, i);
    // Six is the length of "struct". Without a name, or with anything but a brace after it, as in
    // a forward declaration or a derived struct, there are no fields to read here.
    if (i == w || open >= t.size() || t[open] != '{') continue;
    size_t close = closing(t, open);
    if (close == std::string::npos) continue;
    std::string body = t.substr(open + 1, close - open - 1);
    // A brace in the body means a method, a nested type or a braced default. Splitting at ";"
    // would then give wrong fields, so such a struct is left out.
    if (body.find('{') != std::string::npos) continue;
    Struct st{t.substr(w, i - w), {}, close};
    std::stringstream fields(body);
    for (std::string f; std::getline(fields, f, ';');)
      if (!trim(f).empty()) st.fields.push_back(lastIdentifier(f));
    out.push_back(std::move(st));
  }
  return out;
}

// Follows the image names the code passes to ui::imageNamed: string literals in the call, and
// through a variable to its literals: an array or table of literals, a field of a table of
// structs, a parameter (to the arguments of every call of the function), an assigned member.
class NameScan {
 public:
  // May hold the empty string, when the code passes "" as a name.
  std::set<std::string> names;
  std::set<std::string> prefixes;       // names made by appending to a literal
  std::vector<std::string> unfollowed;  // where a name comes from something the scan cannot read

  // Does the whole scan, so the public results are complete once the object exists. All files are
  // indexed before a name is followed, because following can jump from one file into the functions
  // and structs of another.
  explicit NameScan(std::vector<Source> sources) : sources_(std::move(sources)) {
    for (const auto& s : sources_) {
      functions_.push_back(functionsOf(s.text));
      structs_.push_back(structsOf(s.text));
    }
    for (size_t f = 0; f < sources_.size(); ++f) {
      const std::string& t = sources_[f].text;
      for (size_t at : occurrences(t, "imageNamed")) {
        size_t open = skipSpace(t, at + 10);
        if (open >= t.size() || t[open] != '(') continue;
        size_t close = closing(t, open);
        if (close == std::string::npos) continue;
        // The call's text between its parentheses goes to follow() whole, with the position of the
        // bracket, which decides the enclosing function and the line that is reported.
        std::string arg = trim(t.substr(open + 1, close - open - 1));
        if (isDeclaration(arg)) continue;  // the function itself
        follow(arg, f, open, 0);
      }
    }
  }

 private:
  // Counts the newlines before pos and adds one, so the first line is 1.
  std::string where(size_t f, size_t pos) const {
    const std::string& t = sources_[f].text;
    return sources_[f].path + ":" +
           std::to_string(std::count(t.begin(), t.begin() + pos, '\n') + 1);
  }

  // Literals in the expression end the search at once. Otherwise the expression is reduced to the
  // variable that carries the name, and followCarrier() looks for that variable's values and calls
  // back here with each. depth counts these hops.
  void follow(const std::string& expr, size_t f, size_t pos, int depth) {
    // Group 1 is the text of the literal, and group 2 matches when a "+" comes after it. So
    // "frame_0" + std::to_string(n) gives the prefix frame_0, while both literals of on ? "a" :
    // "b" become names.
    static const std::regex literal(R"LIT("((?:[^"\\]|\\.)*)"(\s*\+)?)LIT");
    bool any = false;
    for (auto it = std::sregex_iterator(expr.begin(), expr.end(), literal);
         it != std::sregex_iterator(); ++it) {
      any = true;
      ((*it)[2].matched ? prefixes : names).insert((*it)[1].str());
    }
    if (any) return;
    // A limit on long chains of variables: at depth 9 the place is reported and not followed
    // further.
    if (depth > 8) {
      unfollowed.push_back(where(f, pos) + ": " + expr);
      return;
    }
    // Indexes say nothing about the name; in a choice, each branch is followed.
    std::string e;
    // Everything between square brackets is dropped, so "table[0][1]" becomes "table". As the
    // index is not evaluated, all the literals of the table count as possible names.
    for (size_t i = 0; i < expr.size(); ++i) {
      if (expr[i] == '[') {
        size_t c = closing(expr, i);
        if (c == std::string::npos) break;
        i = c;
      } else {
        e += expr[i];
      }
    }
    std::vector<std::string> branches;
    size_t q = e.find('?');
    if (q == std::string::npos) {
      branches.push_back(e);
    } else {
      // The condition before the "?" is discarded, since its variables do not carry the name.
      // Colons of "::" are stepped over in pairs: "on ? ui::kA : kB" splits into "ui::kA" and
      // "kB".
      std::string rest = e.substr(q + 1);
      size_t colon = rest.find(':');
      while (colon != std::string::npos && colon + 1 < rest.size() && rest[colon + 1] == ':')
        colon = rest.find(':', colon + 2);
      branches.push_back(rest.substr(0, colon));
      if (colon != std::string::npos) branches.push_back(rest.substr(colon + 1));
    }
    for (const auto& b : branches) {
      std::string carrier = lastIdentifier(b);
      // One branch that cannot be followed is enough for a report, even when the other one led to
      // literals. The report shows the whole expression.
      if (carrier.empty() || !followCarrier(carrier, f, pos, depth + 1))
        unfollowed.push_back(where(f, pos) + ": " + trim(expr));
    }
  }

  const Function* enclosing(size_t f, size_t pos) const {
    // Of the bodies around pos, the one that opens last is the innermost. The pointer goes into
    // functions_, which is no longer changed once following begins. Outside any body the result is
    // null.
    const Function* best = nullptr;
    for (const auto& fn : functions_[f])
      if (fn.open < pos && pos < fn.close && (!best || fn.open > best->open)) best = &fn;
    return best;
  }

  // The file and its counterpart (.h for .cpp and back), where members and tables are declared.
  std::vector<size_t> sameUnit(size_t f) const {
    // The file itself comes first. Others join when they have the same folder and the same name
    // without extension, so a/Container.h goes with a/Container.cpp.
    std::vector<size_t> out{f};
    fs::path p(sources_[f].path);
    for (size_t g = 0; g < sources_.size(); ++g) {
      fs::path o(sources_[g].path);
      if (g != f && o.parent_path() == p.parent_path() && o.stem() == p.stem()) out.push_back(g);
    }
    return out;
  }

  // Follows what is assigned when it is a literal or another variable.
  bool followAssigned(const std::string& rhs, size_t f, size_t pos, int depth) {
    // Accepts a plain access path with optional indexes, bare or inside std::move(). A call such
    // as "load(x)" is refused, because its last identifier would not be what carries the name.
    static const std::regex plain(R"(^(std::move\()?[A-Za-z_][\w.\->]*(\[[^\]]*\])*\)?$)");
    std::string r = trim(rhs);
    if (r.empty()) return false;
    if (r.find('"') != std::string::npos || std::regex_match(r, plain)) {
      // True means that the value had a form that could be followed. Whatever fails further on is
      // reported by follow() itself.
      follow(r, f, pos, depth);
      return true;
    }
    return false;
  }

  // The rows of a braced table: each "{...}" item, or the whole when it is one row.
  void followColumn(const std::string& t, size_t open, bool table, size_t k, size_t f, int depth) {
    size_t close = closing(t, open);
    if (close == std::string::npos) return;
    std::string inner = t.substr(open + 1, close - open - 1);
    std::vector<std::string> rows =
        table ? splitList(inner, false) : std::vector<std::string>{"{" + inner + "}"};
    for (const auto& row : rows) {
      // Rows written without a leading brace, such as Spec{...}, are passed over here;
      // followCarrier() finds them by the name of the struct.
      if (row.size() < 2 || row.front() != '{') continue;
      auto items = splitList(row.substr(1, row.size() - 2), false);
      // A row may stop before the wanted field, which then has no value to follow.
      if (k < items.size()) follow(items[k], f, open, depth);
    }
  }

  // Looks for the values of a variable, first as a parameter, then in the file and its
  // counterpart, then as a member set anywhere. Returns false when no source of a value was
  // recognised, and the caller then reports the place.
  bool followCarrier(const std::string& carrier, size_t f, size_t pos, int depth) {
    const Function* fn = enclosing(f, pos);
    // The key holds the enclosing function, so equal names in two functions are followed
    // separately. A repeated visit returns true, which ends cycles such as a = b; b = a; and
    // leaves any report to the first visit.
    std::string key = sources_[f].path + "|" + std::to_string(fn ? fn->open : 0) + "|" + carrier;
    if (!visited_.insert(key).second) return true;

    // A parameter: the matching argument of every call of the function.
    if (fn) {
      auto p = std::find(fn->params.begin(), fn->params.end(), carrier);
      if (p != fn->params.end()) {
        size_t k = p - fn->params.begin();
        // Calls are matched by the bare function name, in all files and for any class. In the
        // test, Cell::fill takes its picture from parameter 0, so fill(table[0][1], "title") leads
        // to table, and "title" is not taken for an image name.
        for (size_t g = 0; g < sources_.size(); ++g) {
          const std::string& t = sources_[g].text;
          for (size_t at : occurrences(t, fn->name)) {
            size_t open = skipSpace(t, at + fn->name.size());
            if (open >= t.size() || t[open] != '(') continue;
            size_t close = closing(t, open);
            if (close == std::string::npos) continue;
            auto args = splitList(t.substr(open + 1, close - open - 1), false);
            // The search by name also finds the definition and any prototype. One item that reads
            // as a declaration shows that this is not a call.
            if (std::any_of(args.begin(), args.end(), isDeclaration)) continue;
            if (k < args.size()) follow(args[k], g, open, depth);
          }
        }
        // Counts as followed whatever the calls gave, since each argument reports its own failure.
        // A call that leaves the argument out adds nothing.
        return true;
      }
    }

    bool found = false;
    for (size_t g : sameUnit(f)) {
      const std::string& t = sources_[g].text;
      for (size_t at : occurrences(t, carrier)) {
        size_t i = skipSpace(t, at + carrier.size());
        // Steps over array bounds or indexes, so that "icons[2] = {" is seen as an assignment to
        // icons.
        while (i < t.size() && t[i] == '[') {
          size_t c = closing(t, i);
          if (c == std::string::npos) break;
          i = skipSpace(t, c + 1);
        }
        std::string rhs = assigned(t, i);
        size_t brace = skipSpace(t, i < t.size() && t[i] == '=' ? i + 1 : i);
        // The brace may follow the name directly, as in name{"x"}, or come after an "=". In the
        // second case rhs must not be empty, so there has to be a real assignment that ends in
        // ";".
        if (brace < t.size() && t[brace] == '{' && (i == brace || !rhs.empty())) {
          // An array or table initialised in place: its literals.
          size_t close = closing(t, brace);
          if (close == std::string::npos) continue;
          follow(t.substr(brace, close - brace + 1), g, brace, depth);
          found = true;
        } else if (!rhs.empty()) {
          found |= followAssigned(rhs, g, at, depth);  // assigned a literal or a variable
        } else if (i < t.size() && (t[i] == ';' || t[i] == '{' || t[i] == '=')) {
          // A member declared here (set elsewhere, or never).
          std::string before = trim(t.substr(at >= 40 ? at - 40 : 0, std::min<size_t>(at, 40)));
          // The type in front decides: a string declaration counts as a source even without a
          // value, so a member that is set nowhere is not reported. A field of the same name with
          // another type, such as int, does not count.
          found |= before.ends_with("std::string") || before.ends_with("char*") ||
                   before.ends_with("char *");
        }
      }
      // A field of a struct: that place in every braced initialiser of the struct.
      for (const auto& st : structs_[g]) {
        auto fi = std::find(st.fields.begin(), st.fields.end(), carrier);
        if (fi == st.fields.end()) continue;
        found = true;
        size_t k = fi - st.fields.begin();
        for (size_t at : occurrences(t, st.name)) {
          // Uses start after the definition, which also skips the struct's name in the definition
          // itself.
          if (at < st.end) continue;
          size_t i = skipSpace(t, at + st.name.size());
          if (i < t.size() && t[i] == '{') {
            followColumn(t, i, false, k, g, depth);
            continue;
          }
          // The other form read here is an array: the type, a variable name, the bounds, "=" and a
          // braced table, as in "Row rows[] = {...}". A reference such as "const Row& row" stops
          // at the "&", where no variable name begins.
          size_t w = i;
          while (i < t.size() && isIdentChar(t[i])) ++i;
          i = skipSpace(t, i);
          if (w == i || i >= t.size() || t[i] != '[') continue;
          size_t c = closing(t, i);
          if (c == std::string::npos) continue;
          i = skipSpace(t, c + 1);
          if (i >= t.size() || t[i] != '=') continue;
          i = skipSpace(t, i + 1);
          if (i < t.size() && t[i] == '{') followColumn(t, i, true, k, g, depth);
        }
      }
    }
    // A member set from elsewhere.
    for (size_t g = 0; g < sources_.size(); ++g) {
      const std::string& t = sources_[g].text;
      for (size_t at : occurrences(t, carrier)) {
        bool member = (at >= 1 && t[at - 1] == '.') || (at >= 2 && t.compare(at - 2, 2, "->") == 0);
        if (!member) continue;
        std::string rhs = assigned(t, skipSpace(t, at + carrier.size()));
        if (!rhs.empty()) found |= followAssigned(rhs, g, at, depth);
      }
    }
    return found;
  }

  // functions_ and structs_ run parallel to this vector: index f means the same file in all three.
  // Its order and contents must therefore stay fixed after the constructor's first loop.
  std::vector<Source> sources_;
  std::vector<std::vector<Function>> functions_;
  std::vector<std::vector<Struct>> structs_;
  // Keys of the variables already followed, shared by the whole scan and not reset between calls
  // of imageNamed.
  std::set<std::string> visited_;
};

std::vector<Source> readTree(const fs::path& root, const std::vector<std::string>& folders) {
  std::vector<Source> out;
  for (const auto& folder : folders) {
    // A folder that does not exist is passed over without an error, so a misspelt folder name
    // would narrow the scan silently.
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // Binary mode leaves the bytes as they are in the file, without newline translation.
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out.push_back({fs::relative(e.path(), root).generic_string(), withoutComments(ss.str())});
    }
  }
  // Directory iteration has no specified order; sorting gives the same order of reports on each
  // run.
  std::sort(out.begin(), out.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
  return out;
}

// Each entry starts with a newline and an indent, so the list can be put straight after a message,
// and an empty list adds nothing.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}

// ZUVO_SOURCE_DIR must be defined by the build as a string with the root of the source tree.
const fs::path kImages = fs::path(ZUVO_SOURCE_DIR) / "app/resources/images";

// The scan on a small tree that passes names each way the app does.
TEST(ImageNameScan, FollowsNamesThroughLiteralsTablesParametersAndMembers) {
  // Each file covers certain routes. The longest goes from which in kind() to name in
  // Dialog::make() and on to the choice between "paramOn" and "paramOff". The comment in build()
  // and the keys of the Spec rows are there to show what must not be collected.
  std::vector<Source> tree = {
      {"a/Screen.cpp", withoutComments(R"(
void Screen::build(bool on) {
  icon->setImage(ui::imageNamed("plain"));
  other->setImage(ui::imageNamed(on ? "chosenOn" : "chosenOff"));  // imageNamed("commented")
  const char* icons[2] = {"arrayOne", "arrayTwo"};
  for (int i = 0; i < 2; ++i) v->setImage(ui::imageNamed(icons[i]));
  struct Spec { const char* key; const char* image; int tag; };
  for (const Spec& s : {Spec{"titleKey", "structOne", 0}, Spec{"otherKey", "structTwo", 1}})
    b->setBackgroundImage(ui::imageNamed(s.image));
  struct Row { const char* icon; double y; };
  const Row rows[] = {{"rowOne", 1}, {"rowTwo", 2}};
  for (const auto& row : rows) v->setImage(ui::imageNamed(row.icon));
  line->setImage(ui::imageNamed("frame_0" + std::to_string(n)));
  helper(1, "viaParameter");
  cell->fill(table[0][1], "title");
  Dialog::make(frame, on ? "paramOn" : "paramOff");
}
void Screen::helper(int n, const std::string& picture) {
  v->setImage(ui::imageNamed(picture));
}
void Screen::setUp() {
  table = {{"tableOne"}, {"tableTwo", "tableThree"}};
  container->backgroundName = "memberName";
  v->setImage(ui::imageNamed(mystery()));
}
)")},
      {"a/Cell.cpp", withoutComments(R"(
void Cell::fill(const std::string& imageName, const std::string& title) {
  pic->setImage(ui::imageNamed(imageName));
}
std::shared_ptr<Dialog> Dialog::make(const Rect& frame, const std::string& name) {
  return kind(frame, name);
}
std::shared_ptr<Dialog> kind(const Rect& frame, const std::string& which) {
  v->img->setImage(ui::imageNamed(which));
}
)")},
      {"a/Container.h", withoutComments("struct Container {\n  std::string backgroundName;\n};")},
      {"a/Container.cpp", withoutComments(R"(
Image imageNamed(const std::string& name) { return load(name); }
void Container::layout() {
  if (!backgroundName.empty()) bg->setImage(imageNamed(backgroundName));
}
)")},
  };
  NameScan scan(tree);
  // Compares the whole set, so a surplus name such as "titleKey", "title" or "commented" fails the
  // test just as a missing one does.
  EXPECT_EQ(scan.names, (std::set<std::string>{"plain", "chosenOn", "chosenOff", "arrayOne",
                                               "arrayTwo", "structOne", "structTwo", "rowOne",
                                               "rowTwo", "viaParameter", "tableOne", "tableTwo",
                                               "tableThree", "paramOn", "paramOff", "memberName"}));
  EXPECT_EQ(scan.prefixes, std::set<std::string>{"frame_0"});
  // A name computed by a call is reported, with its place.
  ASSERT_EQ(scan.unfollowed.size(), 1u) << joined(scan.unfollowed);
  EXPECT_NE(scan.unfollowed[0].find("a/Screen.cpp:24"), std::string::npos) << scan.unfollowed[0];
}

TEST(Pictures, EveryImageNameTheCodeUsesHasAPicture) {
  NameScan scan(readTree(ZUVO_SOURCE_DIR, {"app", "platform", "host"}));
  EXPECT_TRUE(scan.unfollowed.empty())
      << "image names the scan cannot follow to their literals; pass a literal, a table of "
         "literals or a parameter:"
      << joined(scan.unfollowed);
  // With no names the loop below would check nothing and the test would pass, so an empty scan has
  // to fail here.
  ASSERT_FALSE(scan.names.empty());

  std::vector<std::string> lines;
  // Log lines written during loading are gathered for the failure message. The lambda refers to
  // the local vector, so the sink has to be replaced before the test ends.
  base::setLogSink([&lines](std::string_view l) { lines.emplace_back(l); });
  std::vector<std::string> missing;
  for (const auto& name : scan.names) {
    if (name.empty()) continue;  // the factories' "no picture"
    draw::Image img = draw::loadPicture(kImages, name, 2.0);
    if (!img.hasPixels() || img.size().width <= 0 || img.size().height <= 0)
      missing.push_back(name);
  }
  base::setLogSink(nullptr);
  EXPECT_TRUE(missing.empty()) << "image names without a picture in " << kImages
                               << " (add NAME.svg):" << joined(missing) << joined(lines);

  // A name made by appending to a literal needs at least one picture starting with it.
  for (const auto& prefix : scan.prefixes) {
    // The rest of the name is known only at run time, so a single matching file is enough. rfind
    // with position 0 can match at the start of the file name alone, which makes it a prefix test.
    bool any = false;
    for (const auto& e : fs::directory_iterator(kImages))
      any |= e.path().filename().string().rfind(prefix, 0) == 0;
    EXPECT_TRUE(any) << "no picture for the names made from \"" << prefix << "\"";
  }
}

// The picture names the screens are described with, whether or not today's code asks for each
// by that name. A name written with its file type (".png") names the same picture as without.
TEST(Pictures, EveryImageNameOfTheDescribedScreensHasAPicture) {
  static const char* const kNames[] = {
      "BATTERY",
      "BP1",
      "BR1",
      "CALIBRATION1",
      "CloseBLE",
      "Depression",
      "ECG1",
      "FriwareUpdate",
      "GrayButton",
      "GrayStart",
      "GrayTitleImage",
      "GreenButton",
      "GreenColorButton",
      "GreenColorButton.png",
      "Gruppo-10",
      "HR1",
      "LedBlueRound",
      "LedDay",
      "LedGreenRound",
      "LedNight",
      "LedRedRound",
      "LedSlider",
      "List1",
      "Measure_Fail",
      "MyreportList",
      "Oggetto-vettoriale-avan",
      "Oggetto-vettoriale-avanzato",
      "OpenBLE",
      "OpenBLE.png",
      "PinkHC",
      "RegisteringZuvo",
      "Rettangolo-arrotondato-5-copia",
      "Rettangolo-arrotondato-6",
      "Rettangolo-arrotondato-6-copia-2",
      "Rettangolo-arrotondato-6-copia-3",
      "Sleep1",
      "Step1",
      "Whiteback.png",
      "YellowStart",
      "Zuvo_Def_c_Sketch0009",
      "alertViewClose",
      "attachment_1",
      "bg-register.png",
      "bigGreenRound",
      "btn-register",
      "btn-register.png",
      "btn_selected",
      "btn_unselect",
      "cancel",
      "clam",
      "deepSleep",
      "done1",
      "download_1",
      "eRettangolo-arrotondato-6",
      "eRettangolo-arrotondato-6-copia-2",
      "eRettangolo-arrotondato-6-copia-3",
      "edit46",
      "edit48",
      "fenhong",
      "fenhong2",
      "fenxiang",
      "fenxiang2",
      "file",
      "four_color",
      "group",
      "guanbi",
      "happy",
      "healthPlanLogo",
      "hei",
      "hei2",
      "home_banner1",
      "home_banner2",
      "hong",
      "hong2",
      "huang",
      "huang2",
      "icon_1_1",
      "icon_1_2",
      "icon_1_3",
      "icon_1_4",
      "icon_1_5",
      "icon_1_6",
      "icon_2_1",
      "icon_2_3",
      "icon_2_5",
      "icon_2_6",
      "icon_2_7",
      "icon_2_8",
      "icon_blacklogo",
      "icon_color_scale1.png",
      "icon_color_scale6.png",
      "icon_ecg_bin1.png",
      "icon_ecg_bin2.png",
      "icon_kll",
      "icon_mainmeasure_all",
      "icon_myplan_clock",
      "icon_myreport_jt.png",
      "icon_myreport_x.png",
      "icon_myreportlist_device.png",
      "icon_range",
      "icon_step",
      "iconbgd_dialogcontent",
      "info1",
      "info_ECG",
      "jianguan",
      "kuang",
      "kzrGreen",
      "lan",
      "lan2",
      "landian",
      "led_164",
      "leftArrow",
      "lightSleep",
      "lv",
      "lv2",
      "mainMenu2",
      "mainmenu1",
      "minus",
      "mood",
      "myTimelineBP",
      "myTimelineBR",
      "myTimelineConnected",
      "myTimelineDISTANCE",
      "myTimelineFATIGUE",
      "myTimelineHR",
      "myTimelineHome",
      "myTimelineLocalization",
      "myTimelineLocalizationYes",
      "myTimelineMOOD",
      "myTimelineSLEEP",
      "myTimelineSTEP",
      "myTimelineUbunding",
      "nan",
      "nan-hui",
      "nv",
      "password-register.png",
      "personal-info",
      "phone-register.png",
      "power_button",
      "prompt",
      "qingxin",
      "question",
      "redRound",
      "repeat1",
      "share1",
      "share_facebook",
      "share_twitter",
      "shenlan",
      "shenlan2",
      "shoubiao1",
      "shoubiao2",
      "smallGreenRound",
      "sos-request",
      "text-register.png",
      "tired",
      "tranform-register.png",
      "trash",
      "trend1",
      "triangleDown1",
      "triangleLeft",
      "triangleNo",
      "triangleYES",
      "tuichu",
      "undo",
      "verytired",
      "wakeupSleep",
      "whiteCancel",
      "wrist",
      "wuxiao",
      "xuanze_gouxuan.png",
      "xuanze_weigouxuan.png",
      "xuanzhe1",
      "xuanzhe2",
      "yd_point_select.png",
      "zuvo-ECG22",
      "zuvo-add-friend",
      "zuvo-blood-pressure",
      "zuvo-breath-rate",
      "zuvo-detail",
      "zuvo-heart-rate",
      "zuvo-main-blood-pressure",
      "zuvo-main-breathing",
      "zuvo-main-egc",
      "zuvo-main-fatigue",
      "zuvo-main-heart-rate",
      "zuvo-main-mood",
      "zuvo-main-sleep",
      "zuvo.png",
      "完成",
      "手",
      "手2",
      "手手2",
      "提示",
      "未选中",
      "输入框",
      "选中",
  };
  std::vector<std::string> lines;
  base::setLogSink([&lines](std::string_view l) { lines.emplace_back(l); });
  std::vector<std::string> missing;
  for (const std::string name : kNames) {
    // The name is tried as written first, and then without a final ".png": "OpenBLE.png" is also
    // looked up as "OpenBLE". The four characters cut off are the length of ".png".
    bool found = draw::loadPicture(kImages, name, 2.0).hasPixels();
    if (!found && name.ends_with(".png"))
      found = draw::loadPicture(kImages, name.substr(0, name.size() - 4), 2.0).hasPixels();
    if (!found) missing.push_back(name);
  }
  base::setLogSink(nullptr);
  EXPECT_TRUE(missing.empty()) << "image names without a picture in " << kImages
                               << " (add NAME.svg):" << joined(missing);
}

TEST(Pictures, EveryPictureFileIsAReadableSvg) {
  // Faulty files are collected and reported together after the loop, so one run shows them all.
  std::vector<std::string> bad;
  std::vector<std::string> lines;
  base::setLogSink([&lines](std::string_view l) { lines.emplace_back(l); });
  for (const auto& e : fs::directory_iterator(kImages)) {
    // Anything else in the folder counts as bad, subfolders included, since the iterator does not
    // descend and the extension is compared exactly.
    if (e.path().extension() != ".svg") {
      bad.push_back(e.path().filename().string() + " (not an SVG source)");
      continue;
    }
    // The loader is given the name without its extension, in the same way as the code asks for it:
    // ECG1.svg is loaded as "ECG1".
    std::string name = e.path().stem().string();
    draw::Image img = draw::loadPicture(kImages, name, 2.0);
    // Asks for a vector image and not just for pixels, because the file itself has to have been
    // read as SVG.
    if (!img.isVector()) bad.push_back(e.path().filename().string());
  }
  base::setLogSink(nullptr);
  EXPECT_TRUE(bad.empty()) << joined(bad) << joined(lines);
}

}  // namespace
