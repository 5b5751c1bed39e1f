#include "orvanta/tooltip/richdrawmanager.h"

#include <gtest/gtest.h>

TEST(DrawManagerPixels, ConstructsAndDestroys) {
    CRichDrawManager manager;
    QSize size(1, 1);
    manager.GetBitmapSize(QImage(), &size);
    EXPECT_EQ(size, QSize(0, 0));
}
