/*
 * Builds the scrolling editor column from independent sections, in the order they are read and
 * tabbed through. Each part gets the same controllers, and the sections meet only in the shared
 * draft: an edit goes to the draft, and its changed signal brings the result back. The panel
 * itself listens to that signal just to renew the Tab order. The order of construction matters,
 * because the sections must exist before the Tab chain is set.
 */
#include "features/invoice/panels/invoice_editor_panel.h"

#include "features/invoice/panels/editor_sections.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/line_items_editor.h"
#include "features/invoice/panels/quick_add_bar.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/reading_tab_order.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace torv {

InvoiceEditorPanel::InvoiceEditorPanel(StudioControllers controllers, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea)
    , m_items(new InvoiceLineItemsEditor(controllers))
    , m_quickAdd(new QuickAddFavoritesBar(controllers))
{
    setObjectName(QStringLiteral("editorPanel"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("editorContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 40);
    column->setSpacing(18);

    // Header, quick-add bar and table are wrapped as one block, so the column's 18-pixel gap falls
    // around them and not between them.
    auto* items = new QWidget;
    auto* itemsColumn = new QVBoxLayout(items);
    itemsColumn->setContentsMargins(0, 0, 0, 0);
    itemsColumn->setSpacing(0);
    itemsColumn->addWidget(
        new InvoiceSectionHeader(QStringLiteral("Items"), QStringLiteral("format_list_bulleted")));
    itemsColumn->addWidget(m_quickAdd);
    itemsColumn->addSpacing(12);
    itemsColumn->addWidget(m_items);

    // In reading order, which is also the Tab order.
    column->addWidget(new HeaderSection(controllers));
    column->addWidget(new CustomerSection(controllers));
    column->addWidget(new DeviceSection(controllers));
    column->addWidget(items);
    column->addWidget(new ChargesSection(controllers));
    column->addWidget(new PaymentSection(controllers));
    column->addWidget(new NotesSection(controllers));
    column->addStretch(1);

    m_scroll->setObjectName(QStringLiteral("editorScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so it can only scroll vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content already has its complete layout here, which QScrollArea needs to size it. The
    // scroll area now owns it.
    m_scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    setReadingTabOrder(content);
    // Rows come and go with the draft; after the table has rebuilt, chain them in again.
    connect(&controllers.draft, &InvoiceDraftController::changed, content,
            [content] { setReadingTabOrder(content); });
}

} // namespace torv
