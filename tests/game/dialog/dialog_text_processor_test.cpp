/*
 * Checks how variable values get into dialog text: the search for placeholders, the substitution
 * built on it, and the queries for names. The fixture makes one handler over three variables,
 * which the substitution tests share, while the search and name tests pass text alone. Log lines
 * are checked beside the results, because an unknown name or a missing handler still gives back
 * text instead of failing.
 */
#include "game/dialog/dialog_text_processor.h"

#include <gtest/gtest.h>

#include "game/dialog/dialog_variables_handler.h"
#include "support/test_runtime.h"

using namespace palmgrove::Quillmoor;

namespace {

class DialogTextProcessorTest : public testing_support::RuntimeTest {
 protected:
  DialogTextProcessorTest() {
    auto set = std::make_shared<VariablesConfig>();
    Variable nama("nama", VariableType::String, false);
    nama.SetValue("Sumi");
    set->AddVariable(nama);
    Variable koin("koin", VariableType::Int, false);
    koin.SetValue(std::int32_t{12});
    set->AddVariable(koin);
    // This value is itself a placeholder for an existing variable, so a second scan of the output
    // would show as 12 instead of {koin}.
    Variable jebakan("jebakan", VariableType::String, false);
    jebakan.SetValue("{koin}");
    set->AddVariable(jebakan);
    handler_ = std::make_unique<DialogVariablesHandler>(set);
  }
  std::unique_ptr<DialogVariablesHandler> handler_;
};

struct Case {
  const char* text;
  const char* expected;
};

TEST_F(DialogTextProcessorTest, FillsPlaceholdersInOnePass) {
  const Case cases[] = {
      {"Halo {nama}, koinmu {koin}.", "Halo Sumi, koinmu 12."},
      {"{a b}", "{a b}"},
      {"{a-b}", "{a-b}"},
      {"{x:}", "{x:}"},
      {"{koin:N0}", "12"},               // the format part is accepted and dropped
      {"{x}", "{?x}"},                   // a name the dialog has no variable of
      {"{jebakan}", "{koin}"},           // what was put in is not scanned again
      {"{{nama}}", "{Sumi}"},
      {"{nama", "{nama"},
      {"tanpa kurung", "tanpa kurung"},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogTextProcessor::ProcessText(c.text, handler_.get()), c.expected) << c.text;
  EXPECT_TRUE(log().Contains("Variable 'x' not found in dialog text"));
}

TEST_F(DialogTextProcessorTest, TheScannerFindsWhatThePatternFinds) {
  const std::string texts[] = {
      "{a}{b}", "{a:{b}", "{:x}", "{_1:format with spaces}", "{a:}}", "}{a}{", "{ab:c}d}", "{a\nb}", "{a:\n}",
      "{\xC3\xA9}", "{a:\xC3\xA9}", "{{{a}}}", "{a::b}", "",
  };
  for (const std::string& text : texts) {
    std::vector<std::string> byPattern;
    // Name, start and length are joined into one string, so a right name with wrong bounds also
    // fails. For {a}{b} both lists must read a@0+3, b@3+3.
    for (std::sregex_iterator it(text.begin(), text.end(), DialogTextProcessor::VariablePattern()), end; it != end; ++it) {
      byPattern.push_back((*it)[1].str() + "@" + std::to_string(it->position(0)) + "+" + std::to_string(it->length(0)));
    }
    std::vector<std::string> byScanner;
    // The end offset lies one past the closing brace, which makes end minus begin comparable with
    // the regex match length.
    for (const auto& p : DialogTextProcessor::FindPlaceholders(text)) {
      byScanner.push_back(p.name + "@" + std::to_string(p.begin) + "+" + std::to_string(p.end - p.begin));
    }
    EXPECT_EQ(byScanner, byPattern) << text;
  }
}

TEST_F(DialogTextProcessorTest, ListsReferencedNamesWithRepeats) {
  EXPECT_EQ(DialogTextProcessor::GetReferencedVariables("{a} {b:x} {a}"), (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_TRUE(DialogTextProcessor::GetReferencedVariables("").empty());
  EXPECT_FALSE(DialogTextProcessor::ContainsVariables(""));
  EXPECT_TRUE(DialogTextProcessor::ContainsVariables("x {y}"));
}

TEST_F(DialogTextProcessorTest, EmptyTextOrNoHandlerComesBackAsItWas) {
  EXPECT_EQ(DialogTextProcessor::ProcessText("", handler_.get()), "");
  EXPECT_TRUE(log().Contains("ProcessText called with null text or handler. Text: '', Handler null: False"));
  EXPECT_EQ(DialogTextProcessor::ProcessText("{nama}", nullptr), "{nama}");
  EXPECT_TRUE(log().Contains("ProcessText called with null text or handler. Text: '{nama}', Handler null: True"));
}

TEST_F(DialogTextProcessorTest, ALongFormatPartNeedsNoStack) {
  // A matcher that recurses for each character could run out of stack on 200000 of them.
  const std::string text = "{nama:" + std::string(200000, 'x') + "}";
  EXPECT_EQ(DialogTextProcessor::ProcessText(text, handler_.get()), "Sumi");
}

}  // namespace
