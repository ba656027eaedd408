#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

// A window at fixed places for the tests of the Xvfb driving: a text field
// with the focus that prints each new text as a line, and a Done button that
// prints "done" and ends.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Xvfb probe"));
    window.setFixedSize(300, 120);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x33, 0x99, 0x66));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 280, 30);
    auto* done = new QPushButton(QStringLiteral("Done"), &window);
    done->setGeometry(10, 70, 120, 40);
    QObject::connect(field, &QLineEdit::textChanged, &application, [](const QString& text) {
        std::printf("%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(done, &QPushButton::clicked, &application, [] {
        std::printf("done\n");
        QCoreApplication::quit();
    });

    window.show();
    field->setFocus();
    return application.exec();
}
