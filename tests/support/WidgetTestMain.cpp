#include "PrivateFolders.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The main of widget tests: the same private folders as every test, and a
// QApplication on the offscreen platform, so real widgets receive real events.
int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) {
        return 1;
    }
    peliko::test::usePrivateFolders(root.path());
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
