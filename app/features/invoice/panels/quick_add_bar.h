#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QWidget>

class QLineEdit;

namespace torv {

class FlowLayout;
class ThemedLabel;

// Saved services as one-click chips above the items table, with a search field. Reads the
// favourites from the settings; a chip click appends the service as a line of the draft.
class TORV_APP_EXPORT QuickAddFavoritesBar : public QWidget {
    Q_OBJECT
public:
    explicit QuickAddFavoritesBar(StudioControllers controllers, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    // The names on the chips shown, in order.
    QStringList chipNames() const;
    // The line shown when no chip is (empty when chips show).
    QString messageText() const;

private:
    void refresh();

    StudioControllers m_ctl;
    QLineEdit* m_search;
    QWidget* m_chips;
    FlowLayout* m_flow;
    ThemedLabel* m_message;
};

} // namespace torv
