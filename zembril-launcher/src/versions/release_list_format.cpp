// versions.json read through nlohmann::json's SAX events, which keep apart unsigned, negative
// and floating-point numbers and let duplicate keys be seen before any value is stored.
#include "versions/release_list_format.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace zembril {
namespace {

using Json = nlohmann::json;

enum class Field { Version, Url, Sha256, Size, Notes };
constexpr std::array<std::string_view, 5> FIELD_NAMES = {"version", "url", "sha256", "size",
                                                         "notes"};

class ReleaseListReader : public nlohmann::json_sax<Json> {
 public:
  ReleaseList releases;
  std::string error;

  bool null() override { return scalar("null"); }
  bool boolean(bool value) override { return scalar(value ? "boolean `true`" : "boolean `false`"); }
  bool number_integer(number_integer_t value) override {
    return scalar("integer `" + std::to_string(value) + "`");
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (!at_field_value()) return scalar("integer");
    if (array_full()) return too_many_values();
    if (const auto field = take_field())
      return *field == Field::Size ? store_size(value) : wrong_type(*field, "integer");
    return true;
  }
  bool number_float(number_float_t, const string_t& text) override {
    return scalar("floating point `" + text + "`");
  }
  bool string(string_t& value) override {
    if (!at_field_value()) return scalar("string");
    if (array_full()) return too_many_values();
    if (const auto field = take_field()) {
      if (*field == Field::Size) return wrong_type(*field, "string");
      // A copy, not a move: the reader keeps its buffer's capacity for the next string.
      text_field(*field) = value;
    }
    return true;
  }
  bool binary(binary_t&) override { return scalar("binary"); }

  bool start_object(std::size_t) override { return start_container(true); }
  bool start_array(std::size_t) override { return start_container(false); }
  bool end_object() override { return end_container(); }
  bool end_array() override { return end_container(); }

  bool key(string_t& name) override {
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

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (error.empty()) error = e.what();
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

}  // namespace

std::expected<ReleaseList, std::string> parse_release_list(std::string_view text) {
  // nlohmann's reader skips a UTF-8 byte-order mark; the format allows none.
  if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected("a byte-order mark before the list");
  ReleaseListReader reader;
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &reader, Json::input_format_t::json, true, false);
  } catch (const Json::exception& e) {
    return std::unexpected(e.what());
  }
  if (!ok) return std::unexpected(reader.error.empty() ? "unreadable JSON" : reader.error);
  return std::move(reader.releases);
}

}  // namespace zembril
