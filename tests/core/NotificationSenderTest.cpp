#include "core/NotificationSender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace peliko {
namespace {

using testing::ElementsAre;

constexpr auto kBusyLine = "Error: Another user is currently posting notifications. Please wait.\n";

class NotificationSenderTest : public testing::Test {
protected:
    void observe(std::function<void(const ErrorNotification&)> handle = {}) {
        QObject::connect(&sender_, &NotificationSender::errorNotification, &observer_,
                         [this, handle](const ErrorNotification& notification) {
                             received_.push_back(notification);
                             busyDuringDelivery_ = sender_.hasPermission();
                             if (handle) {
                                 handle(notification);
                             }
                         });
    }

    NotificationSender sender_;
    QObject observer_;
    std::vector<ErrorNotification> received_;
    bool busyDuringDelivery_ = false;
};

TEST_F(NotificationSenderTest, EachPostReachesTheObserverWithItsThreeEntriesBeforeItReturns) {
    observe();
    sender_.postValueNotification(MessageGroup::abnormal, 32, supplementaryErrorrResult::UNABLE_TO_CONNECT);
    ASSERT_EQ(received_.size(), 1u);
    sender_.postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::BATTERY_SHORTAGE);
    // The type is passed on as given, whatever the code.
    sender_.postValueNotification(MessageGroup::information, 7, PelikoResult::UNKNOWN);
    EXPECT_THAT(received_,
                ElementsAre(ErrorNotification{MessageGroup::abnormal, 32, supplementaryErrorrResult::UNABLE_TO_CONNECT},
                            ErrorNotification{MessageGroup::bleErrorCode, 16, PelikoResult::BATTERY_SHORTAGE},
                            ErrorNotification{MessageGroup::information, 7, PelikoResult::UNKNOWN}));
    EXPECT_TRUE(busyDuringDelivery_);
    EXPECT_FALSE(sender_.hasPermission());
}

TEST_F(NotificationSenderTest, APostFromInsideAnObserverIsDroppedWithAConsoleLine) {
    observe([this](const ErrorNotification&) {
        sender_.postValueNotification(MessageGroup::information, 32,
                                      supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY);
    });
    testing::internal::CaptureStdout();
    sender_.postValueNotification(MessageGroup::abnormal, 32, supplementaryErrorrResult::PC_BLUETOOTH_OFF);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kBusyLine);
    EXPECT_THAT(received_,
                ElementsAre(ErrorNotification{MessageGroup::abnormal, 32, supplementaryErrorrResult::PC_BLUETOOTH_OFF}));
    EXPECT_FALSE(sender_.hasPermission());

    sender_.postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::NO_FILM_REMAINING);
    EXPECT_EQ(received_.size(), 2u);
}

TEST(NotificationSender, TheSharedPosterIsOneObject) {
    EXPECT_EQ(&NotificationSender::shared(), &NotificationSender::shared());
    EXPECT_FALSE(NotificationSender::shared().hasPermission());
}

TEST(MessageGroup, OnlyTheExactNameGivesAGroup) {
    for (const MessageGroup group : kAllMessageGroups) {
        EXPECT_EQ(messageGroupFromRawValue(rawValue(group)), group);
    }
    EXPECT_EQ(rawValue(MessageGroup::bleErrorCode), "bleErrorCode");
    EXPECT_EQ(messageGroupFromRawValue("abnormal"), MessageGroup::abnormal);
    EXPECT_EQ(messageGroupFromRawValue("Abnormal"), std::nullopt);
    EXPECT_EQ(messageGroupFromRawValue(""), std::nullopt);
}

} // namespace
} // namespace peliko
