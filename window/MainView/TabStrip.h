#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace peliko {

// The tab strip: a segmented picker of the tab titles, wider than its place,
// with two scroll arrows that shift it between its start and one step to the
// left. Both arrows are disabled when the user prefers Japanese to English.
class TabStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kItemWidth = 30.0;
    static constexpr int kVisibleItemsCount = 1;
    static constexpr double kStartOffset = 1.0;
    static constexpr double kScrollStep = 135.0;

    explicit TabStrip(const QStringList& tabStrings, QWidget* parent = nullptr);

    // The shown tab.
    void setSelection(int tab);
    int selection() const;

    double offset() const { return offset_; }
    bool isDisableLeftArrow() const { return isDisableLeftArrow_; }
    bool isDisableRightArrow() const { return isDisableRightArrow_; }
    const QStringList& preferredLanguagesArray() const { return preferredLanguagesArray_; }
    void setPreferredLanguagesArray(const QStringList& languages);

    // Whether both arrows are disabled: at the first preferred language that
    // begins with "en" no, at the first that begins with "ja" yes, without either no.
    static bool isDisableButton(const QStringList& preferredLanguages);

    QToolButton* leftArrow() const { return leftArrow_; }
    QToolButton* rightArrow() const { return rightArrow_; }
    QToolButton* segment(int tab) const;

    void scrollLeft();
    void scrollRight();

signals:
    // The user chose a tab in the picker.
    void tabChosen(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placePicker();
    void updateArrows();

    QStringList tabStrings_;
    QWidget* viewport_;
    QWidget* picker_;
    QButtonGroup* segments_;
    QToolButton* leftArrow_;
    QToolButton* rightArrow_;
    double offset_ = kStartOffset;
    bool isDisableLeftArrow_ = true;
    bool isDisableRightArrow_ = false;
    QStringList preferredLanguagesArray_;
    bool languagesCopied_ = false;
};

} // namespace peliko
