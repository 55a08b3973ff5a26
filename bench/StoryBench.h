#pragma once
// Story set-up shared by the benchmarks that bring the demo timelines to a steady state.
#include <string>

#include "story/GameDataManager.h"

namespace bench {

// Deals with character `chara`'s open message the way a player would: the first answer to a
// question, every mail of the story so far read, a still or a video watched to the end.
inline void answerOpenMessage(GameDataManager& g, int chara) {
    const std::string st = g.getMessageStatus(chara);
    if (st == "ready") {
        g.checkAnswer(chara, 0);
    } else if (st == "mail") {
        int n = 0;
        for (int k = 0; k < g.getAnswered(chara); ++k)
            if (g.getQScript(chara, k).rfind("mail|", 0) == 0) ++n;
        g.readed(chara, true, true, n);
    } else if (st == "still") {
        g.finishStill(chara);
    } else if (st == "video") {
        g.finishVideo(chara);
    }
}

}  // namespace bench
