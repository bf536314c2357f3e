// versions.json read as a stream of JSON events from nlohmann::json's lexer, which keeps apart
// unsigned, negative and floating-point numbers and lets duplicate keys be seen before any
// value is stored. The events come from a small driver of our own rather than nlohmann's
// parser: that parser converts every number to a double and refuses the text when the number
// is out of a double's range, even in a value the list skips.
#include "versions/release_list_format.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zembril {
namespace {

using Json = nlohmann::json;

enum class Field { Version, Url, Sha256, Size, Notes };
constexpr std::array<std::string_view, 5> FIELD_NAMES = {"version", "url", "sha256", "size",
                                                         "notes"};

// What the list makes of each JSON event; every handler returns false to stop at a fault,
// whose text is then in error.
class ReleaseListReader {
 public:
  ReleaseList releases;
  std::string error;

  bool null() { return scalar("null"); }
  bool boolean(bool value) { return scalar(value ? "boolean `true`" : "boolean `false`"); }
  bool number_integer(std::int64_t value) {
    return scalar("integer `" + std::to_string(value) + "`");
  }
  bool number_unsigned(std::uint64_t value) {
    if (!at_field_value()) return scalar("integer");
    if (array_full()) return too_many_values();
    if (const auto field = take_field())
      return *field == Field::Size ? store_size(value) : wrong_type(*field, "integer");
    return true;
  }
  // Any number with a fraction or an exponent, or an integer beyond 64 bits; its value is
  // never needed.
  bool number_float(const std::string& text) {
    if (skip_depth_ > 0) return true;
    return scalar("floating point `" + text + "`");
  }
  bool string(const std::string& value) {
    if (!at_field_value()) return scalar("string");
    if (array_full()) return too_many_values();
    if (const auto field = take_field()) {
      if (*field == Field::Size) return wrong_type(*field, "string");
      // A copy, not a move: the lexer keeps its buffer's capacity for the next string.
      text_field(*field) = value;
    }
    return true;
  }

  bool start_object() { return start_container(true); }
  bool start_array() { return start_container(false); }
  bool end_object() { return end_container(); }
  bool end_array() { return end_container(); }

  bool key(const std::string& name) {
    if (skip_depth_ > 0) return true;
    pending_.reset();
    skip_value_ = true;
    for (std::size_t i = 0; i < FIELD_NAMES.size(); ++i) {
      if (name != FIELD_NAMES[i]) continue;
      if (seen_[i]) return fail("duplicate field `" + std::string(FIELD_NAMES[i]) + "`");
      seen_[i] = true;
      pending_ = static_cast<Field>(i);
      skip_value_ = false;
    }
    return true;
  }

  // A text that is no JSON at all; the first fault found wins.
  bool syntax_error(std::string text) {
    if (error.empty()) error = std::move(text);
    return false;
  }

 private:
  // depth_: 0 outside the list, 1 inside the list, 2 inside a record.
  int depth_ = 0;
  int skip_depth_ = 0;  // nesting inside a value that is being skipped
  bool object_form_ = false;
  std::size_t array_index_ = 0;
  std::optional<Field> pending_;  // object form: the field whose value comes next
  bool skip_value_ = false;       // object form: the next value belongs to an unknown key
  std::array<bool, 5> seen_{};
  Release current_;

  bool fail(std::string text) {
    error = "element " + std::to_string(releases.size()) + ": " + std::move(text);
    return false;
  }

  bool at_field_value() const { return depth_ == 2 && skip_depth_ == 0; }
  bool array_full() const { return !object_form_ && array_index_ >= 5; }

  // The field the value at hand goes to; nullopt when the value is to be skipped.
  // Array form: the caller has checked array_full() first.
  std::optional<Field> take_field() {
    if (object_form_) {
      if (skip_value_) {
        skip_value_ = false;
        return std::nullopt;
      }
      return pending_;
    }
    return static_cast<Field>(array_index_++);
  }

  std::string& text_field(Field field) {
    switch (field) {
      case Field::Version:
        return current_.version;
      case Field::Url:
        return current_.url;
      case Field::Sha256:
        return current_.sha256;
      default:
        return current_.notes;
    }
  }

  bool store_size(std::uint64_t value) {
    current_.size = value;
    return true;
  }

  bool wrong_type(Field field, std::string_view found) {
    const std::string_view expected = field == Field::Size ? "u64" : "a string";
    return fail("invalid type: " + std::string(found) + ", expected " + std::string(expected) +
                " for `" + std::string(FIELD_NAMES[static_cast<std::size_t>(field)]) + "`");
  }

  bool too_many_values() { return fail("invalid length, expected struct Release with 5 elements"); }

  // A value that is not a string or an unsigned integer.
  bool scalar(const std::string& found) {
    if (skip_depth_ > 0) return true;
    if (depth_ == 0) return fail("invalid type: " + found + ", expected a sequence");
    if (depth_ == 1) return fail("invalid type: " + found + ", expected struct Release");
    if (array_full()) return too_many_values();
    if (const auto field = take_field()) return wrong_type(*field, found);
    return true;
  }

  bool start_container(bool object) {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    if (depth_ == 0) {
      if (object) return fail("invalid type: map, expected a sequence");
      depth_ = 1;
      return true;
    }
    if (depth_ == 1) {
      depth_ = 2;
      object_form_ = object;
      array_index_ = 0;
      pending_.reset();
      skip_value_ = false;
      seen_ = {};
      current_ = Release{};
      return true;
    }
    if (array_full()) return too_many_values();
    if (const auto field = take_field()) return wrong_type(*field, object ? "map" : "sequence");
    skip_depth_ = 1;
    return true;
  }

  bool end_container() {
    if (skip_depth_ > 0) {
      --skip_depth_;
      return true;
    }
    if (depth_ == 2) {
      depth_ = 1;
      if (object_form_) {
        for (std::size_t i = 0; i < 4; ++i) {
          if (!seen_[i]) return fail("missing field `" + std::string(FIELD_NAMES[i]) + "`");
        }
      } else if (array_index_ < 4) {
        return fail("invalid length " + std::to_string(array_index_) +
                    ", expected struct Release with 5 elements");
      }
      releases.push_back(std::move(current_));
      return true;
    }
    depth_ = 0;
    return true;
  }
};

using Adapter = decltype(nlohmann::detail::input_adapter(static_cast<const char*>(nullptr),
                                                         static_cast<const char*>(nullptr)));
using Lexer = nlohmann::detail::lexer<Json, Adapter>;
using Token = Lexer::token_type;

// Walks one JSON text token by token and hands each value to the reader. The grammar is
// JSON's own: no comments, no trailing commas, one value with only white space around it.
// Nesting is kept on a heap stack, so depth costs memory, never the call stack.
class JsonEventDriver {
 public:
  JsonEventDriver(std::string_view text, ReleaseListReader& reader)
      : lexer_(nlohmann::detail::input_adapter(text.data(), text.data() + text.size())),
        reader_(reader) {}

  bool run() {
    next();
    for (;;) {
      switch (value()) {
        case Step::Failed:
          return false;
        case Step::Opened:  // the current token starts the container's first value
          continue;
        case Step::Done:
          break;
      }
      // After a value: close what ends here, or move on to the next element.
      for (;;) {
        if (open_.empty()) {
          next();
          return token_ == Token::end_of_input || unexpected("the end of the text");
        }
        const bool object = open_.back();
        next();
        if (token_ == Token::value_separator) {
          next();
          if (object && !key()) return false;
          break;
        }
        if (token_ != (object ? Token::end_object : Token::end_array))
          return unexpected(object ? "',' or '}'" : "',' or ']'");
        if (!(object ? reader_.end_object() : reader_.end_array())) return false;
        open_.pop_back();
      }
    }
  }

 private:
  enum class Step { Failed, Opened, Done };

  void next() { token_ = lexer_.scan(); }

  static Step done_if(bool ok) { return ok ? Step::Done : Step::Failed; }

  // The value that starts at the current token. A container that is not empty is left open,
  // with the current token at its first value.
  Step value() {
    switch (token_) {
      case Token::begin_object:
        if (!reader_.start_object()) return Step::Failed;
        next();
        if (token_ == Token::end_object) return done_if(reader_.end_object());
        open_.push_back(true);
        return key() ? Step::Opened : Step::Failed;
      case Token::begin_array:
        if (!reader_.start_array()) return Step::Failed;
        next();
        if (token_ == Token::end_array) return done_if(reader_.end_array());
        open_.push_back(false);
        return Step::Opened;
      case Token::value_string:
        return done_if(reader_.string(lexer_.get_string()));
      case Token::value_unsigned:
        return done_if(reader_.number_unsigned(lexer_.get_number_unsigned()));
      case Token::value_integer:
        return done_if(reader_.number_integer(lexer_.get_number_integer()));
      case Token::value_float:
        return done_if(reader_.number_float(lexer_.get_string()));
      case Token::literal_true:
        return done_if(reader_.boolean(true));
      case Token::literal_false:
        return done_if(reader_.boolean(false));
      case Token::literal_null:
        return done_if(reader_.null());
      default:
        return done_if(unexpected("a value"));
    }
  }

  // An object member's key and its ':'; leaves the current token at the member's value.
  bool key() {
    if (token_ != Token::value_string) return unexpected("a string as the key");
    if (!reader_.key(lexer_.get_string())) return false;
    next();
    if (token_ != Token::name_separator) return unexpected("':'");
    next();
    return true;
  }

  bool unexpected(std::string_view expected) {
    const auto position = lexer_.get_position();
    std::string text = "syntax error at line " + std::to_string(position.lines_read + 1) +
                       ", column " + std::to_string(position.chars_read_current_line) + ": ";
    if (token_ == Token::parse_error) {
      text += lexer_.get_error_message();
    } else {
      text += "unexpected ";
      text += Lexer::token_type_name(token_);
      text += ", expected ";
      text += expected;
    }
    text += "; last read: '" + lexer_.get_token_string() + "'";
    return reader_.syntax_error(std::move(text));
  }

  Lexer lexer_;
  ReleaseListReader& reader_;
  Token token_ = Token::uninitialized;
  std::vector<bool> open_;  // the open containers, innermost last: true for an object
};

}  // namespace

std::expected<ReleaseList, std::string> parse_release_list(std::string_view text) {
  // nlohmann's lexer skips a UTF-8 byte-order mark; the format allows none.
  if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected("a byte-order mark before the list");
  // The lexer also takes a NUL byte for the end of the text. JSON has no place for one: inside
  // a string it must be escaped, and it is no white space.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    return std::unexpected("a NUL byte at offset " + std::to_string(nul));
  ReleaseListReader reader;
  if (!JsonEventDriver(text, reader).run())
    return std::unexpected(reader.error.empty() ? "unreadable JSON" : reader.error);
  return std::move(reader.releases);
}

}  // namespace zembril
