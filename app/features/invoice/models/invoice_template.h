#pragma once

#include "features/invoice/models/enum_names.h"

#include <QList>
#include <QString>

namespace torv {

// The five invoice layouts, in the order of the template picker.
enum class InvoiceTemplateId { Modern, Minimal, Compact, RepairShop, Thermal };

template <> struct EnumNames<InvoiceTemplateId> {
    static constexpr std::array<const char*, 5> names{"modern", "minimal", "compact", "repairShop",
                                                      "thermal"};
};

// Display metadata of a template.
struct InvoiceTemplateMeta {
    InvoiceTemplateId id;
    QString label;
    QString description;

    // Every template, in picker order.
    static const QList<InvoiceTemplateMeta>& all();
    static const InvoiceTemplateMeta& of(InvoiceTemplateId id);
    // The member whose name equals `name` exactly; modern for any other text.
    static InvoiceTemplateId fromId(QStringView name);
};

enum class InvoiceFontScale { Small, Medium, Large };

template <> struct EnumNames<InvoiceFontScale> {
    static constexpr std::array<const char*, 3> names{"small", "medium", "large"};
};

// "Small", "Medium", "Large".
QString fontScaleLabel(InvoiceFontScale scale);

} // namespace torv
