#pragma once
// A runner in a fresh runtime, continued with Space, and a player at its keyboard: the dialog
// tests drive it through the input layer and read what it announced.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/dialog_json_loader.h"
#include "support/test_runtime.h"

namespace dialog_testing {

using palmgrove::Quillmoor::DialogBehaviour;
using palmgrove::Quillmoor::DialogJsonLoader;
using palmgrove::Quillmoor::DialogKeyList;
using palmgrove::Quillmoor::DialogNodeGraph;

// What the runner announced, in order.
struct Announcements {
  std::vector<std::string> sentences;  // "name|text"
  std::vector<std::string> skipped;
  std::vector<std::vector<std::string>> answerSets;  // the answers of each answer node shown
  int charsWritten = 0;
  int started = 0;
  int finished = 0;
};

class DialogTest : public testing_support::RuntimeTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  DialogTest() {
    object_ = engine::CreateGameObject("DialogSystem");
    runner_ = object_->AddComponent<DialogBehaviour>([](DialogBehaviour& r) {
      r._nextSentenceKeyCodes = std::make_shared<DialogKeyList>(DialogKeyList{engine::KeyCode::Space});
    });
    Listen(*runner_);
    Step();
  }

  void Listen(DialogBehaviour& r) {
    Announcements& a = said_;
    r.SentenceNodeActivatedWithParameter.Add(
        [&a](const std::string& name, const std::string& text, const engine::SpriteRef&) {
          a.sentences.push_back(name + "|" + text);
        });
    r.DialogTextSkipped.Add([&a](const std::string& text) { a.skipped.push_back(text); });
    r.DialogTextCharWrote.Add([&a] { ++a.charsWritten; });
    r.AnswerNodeActivated.Add([&a] { a.answerSets.emplace_back(); });
    r.AnswerNodeSetUp.Add([&a](int, const std::string& text) { a.answerSets.back().push_back(text); });
    r._onDialogStarted.AddPersistentListener([&a] { ++a.started; });
    r._onDialogFinished.AddPersistentListener([&a] { ++a.finished; });
  }

  static std::shared_ptr<DialogNodeGraph> Graph(const std::string& json) {
    auto graph = DialogJsonLoader::LoadFromJson(json);
    EXPECT_NE(graph, nullptr) << json;
    return graph;
  }

  engine::InputSystem& input() { return rt().System<engine::InputSystem>(); }
  // Space, down for one frame.
  void Press(engine::KeyCode key = engine::KeyCode::Space) {
    input().QueueKey(key, true);
    Step(kFrame);
    input().QueueKey(key, false);
    Step(kFrame);
  }
  // Steps until the runner has typed the current sentence out.
  void TypeOut() {
    for (int i = 0; i < 2000 && runner_->IsCurrentSentenceTyping(); ++i) Step(kFrame);
  }

  engine::GameObject* object_ = nullptr;
  DialogBehaviour* runner_ = nullptr;
  Announcements said_;
};

// Two sentences in a row, then the end.
inline constexpr const char* kTwoSentences = R"({"nodes":[
  {"id":"a","type":"sentence","characterName":"Nenek","text":"Halo","childId":"b"},
  {"id":"b","type":"sentence","characterName":"Darto","text":"Selamat siang"}]})";

}  // namespace dialog_testing
