/*
 * Checks that a default-built FlowState starts with no file stage and with all six of its flags
 * set.
 */
#include <gtest/gtest.h>

#include "screens/flow_state.h"

TEST(FlowState, FreshRecordShowsEveryScreenAndProbesNoFile) {
    FlowState flow;
    EXPECT_EQ(flow.fileStage, FileStage::none);
    EXPECT_EQ(flow.showStartScreen + flow.showCountsScreen + flow.showLengthsScreen + flow.showLoadsScreen +
                  flow.showOptionsScreen + flow.loadsFromFirstCondition,
              6);
}
