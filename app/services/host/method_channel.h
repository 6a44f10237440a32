#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace torv {

// What a method call on a channel came back with. Values are copies: neither side keeps a
// reference to the other's objects.
struct MethodReply {
    enum class Kind {
        Success,        // `value` holds the answer (invalid for an empty answer)
        NotImplemented, // the handler does not know the method
        Error,          // the handler failed; `error` says why
        NoHandler,      // nothing answers the channel (yet)
    };

    Kind kind = Kind::NoHandler;
    QVariant value{};
    QString error{};

    static MethodReply success(QVariant value) { return {Kind::Success, std::move(value), {}}; }
    static MethodReply notImplemented() { return {Kind::NotImplemented, {}, {}}; }
    static MethodReply failure(QString error) { return {Kind::Error, {}, std::move(error)}; }

    bool succeeded() const { return kind == Kind::Success; }
};

// A named request-reply line between the app and the program that hosts it: the app calls
// methods by name, the host answers them once it has set a handler. Calls are answered on the
// calling (UI) thread before invokeMethod returns.
class MethodChannel final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<MethodReply(const QString& method, const QVariant& arguments)>;

    explicit MethodChannel(QString name, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    bool hasHandler() const { return static_cast<bool>(m_handler); }

    // Replaces the handler; an empty one leaves the channel unanswered again.
    void setMethodCallHandler(Handler handler);
    MethodReply invokeMethod(const QString& method, const QVariant& arguments = {}) const;

private:
    QString m_name;
    Handler m_handler;
};

} // namespace torv
