#include <gtest/gtest.h>

#include "platform/prompts.h"

TEST(ScriptedPrompts, AnswersInOrderThenDefault) {
    tarvel::ScopedScriptedPrompts p;
    p.answers = {tarvel::Answer::No};
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::No);
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::Yes);
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].caption, "c");
}
