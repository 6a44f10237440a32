#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace torv {

class IconButton;
class ThemedLabel;

// The commands along the top of the studio page.
struct StudioToolbarActions {
    std::function<void()> back;
    std::function<void()> invoices;
    std::function<void()> newInvoice;
    std::function<void()> duplicate;
    std::function<void()> shopProfile;
    std::function<void()> documentDefaults;
    std::function<void()> templateBranding;
    std::function<void()> favorites;
    std::function<void()> printPreview;
};

// Back, the studio mark and title, then the command group, which wraps onto further lines when
// the page is too narrow for it. Every control is always enabled.
class StudioToolbar : public QWidget {
    Q_OBJECT
public:
    explicit StudioToolbar(StudioToolbarActions actions, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // A mark beside the title naming what the draft becomes ("Estimate"); none when empty.
    void setKindMark(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedLabel* m_kindMark;
};

} // namespace torv
