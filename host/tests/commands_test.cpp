/*
 * Tests parse_invocation, which turns a JSON message {token, command, args} into an Invocation
 * holding one typed command, or into an error string. It also tests reply_json, which wraps a
 * CommandResult in an {ok, value|error} envelope. Each rejection case checks only that the error
 * contains a given phrase.
 */
#include "core/commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kudiro {
namespace {

using nlohmann::json;

// Goes through text, since parse_invocation takes the raw message string.
std::variant<Invocation, std::string> parse(const json& message) { return parse_invocation(message.dump()); }

// Builds a well-formed message with a fixed token, so each case varies only the command and its
// arguments.
json message(const std::string& command, json args) {
  return {{"token", "t0k"}, {"command", command}, {"args", std::move(args)}};
}

TEST(Commands, ParsesEachCommandWithItsArguments) {
  auto get = parse(message("secure_get", {{"key", "access_token"}}));
  ASSERT_TRUE(std::holds_alternative<Invocation>(get));
  EXPECT_EQ(std::get<Invocation>(get).token, "t0k");
  // The command is a variant; std::get throws if it holds another alternative, and the test then
  // fails.
  EXPECT_EQ(std::get<SecureGet>(std::get<Invocation>(get).command).key, "access_token");

  auto set = parse(message("secure_set", {{"key", "user_json"}, {"value", ""}}));
  ASSERT_TRUE(std::holds_alternative<Invocation>(set));
  const auto& stored = std::get<SecureSet>(std::get<Invocation>(set).command);
  EXPECT_EQ(stored.key, "user_json");
  EXPECT_EQ(stored.value, "");  // an empty value is a value

  auto del = parse(message("secure_delete", {{"key", "refresh_token"}}));
  ASSERT_TRUE(std::holds_alternative<Invocation>(del));
  EXPECT_EQ(std::get<SecureDelete>(std::get<Invocation>(del).command).key, "refresh_token");

  auto open = parse(message("plugin:shell|open", {{"path", "https://kudiro.app/r/AB"}}));
  ASSERT_TRUE(std::holds_alternative<Invocation>(open));
  const auto& shell = std::get<ShellOpen>(std::get<Invocation>(open).command);
  EXPECT_EQ(shell.path, "https://kudiro.app/r/AB");
  // Without a `with` argument the optional stays empty rather than holding an empty string.
  EXPECT_FALSE(shell.with.has_value());

  // `with` is carried as given; the path "mailto:ada" is one that shell_open_allowed accepts.
  auto open_with = parse(message("plugin:shell|open", {{"path", "mailto:ada"}, {"with", "firefox"}}));
  ASSERT_TRUE(std::holds_alternative<Invocation>(open_with));
  EXPECT_EQ(std::get<ShellOpen>(std::get<Invocation>(open_with).command).with, "firefox");
}

TEST(Commands, MissingArgumentsObjectMeansNoArguments) {
  // With no args member the command sees no arguments, so the error is the missing key, not
  // malformed args.
  auto result = parse(json{{"token", "t"}, {"command", "secure_get"}});
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("missing argument `key`"), std::string::npos);
}

TEST(Commands, RejectsMalformedMessagesAndArguments) {
  struct Case {
    const char* name;
    std::string raw;
    const char* error_contains;
  };
  // An args member that is present but null or not an object is refused outright, unlike a missing
  // one. Paths that fail the shell URL check are refused when parsing.
  const Case cases[] = {
      {"not JSON", "{", "malformed"},
      {"not an object", "[1,2]", "malformed"},
      {"no command", json{{"args", json::object()}}.dump(), "command must be a string"},
      {"command not a string", json{{"command", 7}}.dump(), "command must be a string"},
      {"unknown command", message("secure_list", json::object()).dump(), "unknown command \"secure_list\""},
      {"args not an object", message("secure_get", json::array({"access_token"})).dump(), "must be an object"},
      {"args null", message("secure_get", nullptr).dump(), "must be an object"},
      {"get without key", message("secure_get", json::object()).dump(), "missing argument `key`"},
      {"get with numeric key", message("secure_get", {{"key", 5}}).dump(), "`key` must be a string"},
      {"get with empty key", message("secure_get", {{"key", ""}}).dump(), "must not be empty"},
      {"set without value", message("secure_set", {{"key", "access_token"}}).dump(), "missing argument `value`"},
      {"set with null value", message("secure_set", {{"key", "a"}, {"value", nullptr}}).dump(), "`value` must be a string"},
      {"set with object value", message("secure_set", {{"key", "a"}, {"value", {{"x", 1}}}}).dump(), "`value` must be a string"},
      {"set without key", message("secure_set", {{"value", "v"}}).dump(), "missing argument `key`"},
      {"delete with array key", message("secure_delete", {{"key", json::array()}}).dump(), "`key` must be a string"},
      {"open without path", message("plugin:shell|open", json::object()).dump(), "missing argument `path`"},
      {"open with numeric path", message("plugin:shell|open", {{"path", 1}}).dump(), "`path` must be a string"},
      {"open with file URL", message("plugin:shell|open", {{"path", "file:///etc/passwd"}}).dump(), "refused"},
      {"open with javascript", message("plugin:shell|open", {{"path", "javascript:alert(1)"}}).dump(), "refused"},
      {"open with numeric with", message("plugin:shell|open", {{"path", "https://a.b"}, {"with", 3}}).dump(), "`with` must be a string"},
  };
  for (const auto& c : cases) {
    auto result = parse_invocation(c.raw);
    // ASSERT ends the loop at the first case that parsed, since std::get of the string would then
    // throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.name;
    EXPECT_NE(std::get<std::string>(result).find(c.error_contains), std::string::npos)
        << c.name << ": " << std::get<std::string>(result);
  }
}

TEST(Commands, ReplyEnvelopeCarriesNullTextOrError) {
  EXPECT_EQ(json::parse(reply_json(CommandResult::null())), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(json::parse(reply_json(CommandResult::text(""))), (json{{"ok", true}, {"value", ""}}));
  // Quotes, newlines and non-ASCII text must come back unchanged through the JSON.
  EXPECT_EQ(json::parse(reply_json(CommandResult::text("tok\"en\n☺"))), (json{{"ok", true}, {"value", "tok\"en\n☺"}}));
  EXPECT_EQ(json::parse(reply_json(CommandResult::error("store locked"))), (json{{"ok", false}, {"error", "store locked"}}));
}

// Invalid UTF-8 in a value must still give parseable JSON; only the valid prefix is pinned, and
// how the bad byte is replaced is left open.
TEST(Commands, ReplyWithInvalidUtf8StillSerialises) {
  const json reply = json::parse(reply_json(CommandResult::text(std::string("ab\xff", 3))));
  EXPECT_TRUE(reply["ok"].get<bool>());
  EXPECT_EQ(reply["value"].get<std::string>().substr(0, 2), "ab");
}

}  // namespace
}  // namespace kudiro
