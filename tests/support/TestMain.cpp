/*
 * Runs the GoogleTest cases under a QCoreApplication, with private folders set up beforehand in a
 * temporary directory.
 */
#include "PrivateFolders.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) {
        return 1;
    }
    peliko::test::usePrivateFolders(root.path());
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
