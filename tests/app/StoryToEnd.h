#pragma once
// Plays a character's story to its end straight through the story's own calls (no taps):
// the first good choice of every question, every mail read, every still and video finished,
// with the clock moved on between messages.
#include "engine/testing/TestApp.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"
#include "story/StoryScript.h"

// `stepStory`: the story is stepped here too, for a world whose frames do not step it.
inline void answerStoryToEnd(engine::TestApp& app, int c, int maxSteps = 4000, bool stepStory = false) {
    GameDataManager& gdm = *GameDataManager::getInstance();
    int mails = 0;
    for (int i = 0; i < maxSteps && !gdm.isFinish(c); ++i) {
        app.advanceClock(700);
        app.advance(0.05f);
        if (stepStory) gdm.process(0.05f);
        MessageManager& m = *gdm.messageManagers[c];
        if (m.isFinished || !m.messageReady || m.isAnswered) continue;
        switch (StoryScript::messageKind(m.getQScript(-1))) {
            case StoryScript::MessageKind::Question:
                for (int slot = 0; slot < 3; ++slot)
                    if (m.getChoiceNum() == 1 || m.getChoicePos(slot) == 0) {
                        gdm.checkAnswer(c, slot);
                        break;
                    }
                break;
            case StoryScript::MessageKind::Mail: gdm.readed(c, true, true, mails++); break;
            case StoryScript::MessageKind::Still: gdm.finishStill(c); break;
            case StoryScript::MessageKind::Video: gdm.finishVideo(c); break;
            default: break;
        }
    }
}
