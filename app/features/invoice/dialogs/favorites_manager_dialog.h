#pragma once

#include "core/app_export.h"
#include "features/invoice/models/favorite_service.h"

#include <QDialog>

#include <functional>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace torv {

class InvoiceSettingsController;

// Lists the saved services and adds, edits, deletes and stars them. Every change is stored by
// the settings at once, so the dialog holds nothing and the list follows the settings.
class TORV_APP_EXPORT FavoritesManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit FavoritesManagerDialog(InvoiceSettingsController& settings, QWidget* parent = nullptr);

    // How the editor is shown; the default runs it modally over the manager. Tests and
    // pictures replace it to keep the editor open.
    using EditorOpener = std::function<void(QDialog* editor)>;
    void setEditorOpener(EditorOpener opener) { m_openEditor = std::move(opener); }

    // Opens the editor for `service`, or for a new one.
    void showEditor(const std::optional<FavoriteService>& service);

    QSize sizeHint() const override { return {520, 560}; }

    // The row text of a tax percentage: "+15%", or empty for 0 and less.
    static QString taxMark(double percent);

private:
    void rebuild();

    InvoiceSettingsController& m_settings;
    QStackedWidget* m_stack;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    EditorOpener m_openEditor;
};

} // namespace torv
