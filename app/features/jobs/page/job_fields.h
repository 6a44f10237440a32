#pragma once

#include "features/jobs/job_types.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace torv {

class InvoiceTextField;

// What a repair job is made of, as fields: the customer, the device as handed over, the problem
// in the customer's words, the technician and the promised day. Checking a device in and
// correcting a job show the same fields in the same order.
class JobFields : public QWidget {
    Q_OBJECT
public:
    explicit JobFields(QWidget* parent = nullptr);

    // The fields' values; the customer's id and address are the caller's to add.
    JobInput input() const;
    // Shows `job`; a promise may lie before today (an overdue job), not before the check-in.
    void fill(const RepairJob& job);
    // A new job: promised in two days, not before today.
    void startNew();
    // The first field (the customer's name), where typing starts.
    QWidget* firstInput() const;

private:
    InvoiceTextField* m_name;
    InvoiceTextField* m_phone;
    InvoiceTextField* m_email;
    InvoiceTextField* m_brand;
    InvoiceTextField* m_model;
    InvoiceTextField* m_serial;
    InvoiceTextField* m_condition;
    InvoiceTextField* m_accessories;
    InvoiceTextField* m_problem;
    InvoiceTextField* m_technician;
    QCheckBox* m_promise;
    QDateEdit* m_promised;
};

} // namespace torv
