// The input block: the windows open when it starts take no keys, clicks or close requests
// until it ends; a window opened meanwhile takes input as usual.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "orvanta/platform/inputblock.h"
#include "orvanta/tests/testsupport.h"

TEST(InputBlock, OpenWindowsTakeNoInputUntilItEndsAndALaterWindowDoes) {
    QLineEdit before;
    QPushButton button(QStringLiteral("Send"));
    before.show();
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    auto block = std::make_unique<InputBlock>();
    QLineEdit later;
    later.show();

    QTest::keyClicks(&before, QStringLiteral("12"));
    QTest::mouseClick(&button, Qt::LeftButton);
    before.close();
    QTest::keyClicks(&later, QStringLiteral("34"));
    SavePicture(&before, QStringLiteral("inputblock_blocked_edit"));
    SavePicture(&later, QStringLiteral("inputblock_later_edit"));
    EXPECT_EQ(before.text(), QString());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(before.isVisible());
    EXPECT_EQ(later.text(), QStringLiteral("34"));

    block.reset();
    QTest::keyClicks(&before, QStringLiteral("56"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(before.text(), QStringLiteral("56"));
    EXPECT_EQ(clicks, 1);
    before.close();
    EXPECT_FALSE(before.isVisible());
}
