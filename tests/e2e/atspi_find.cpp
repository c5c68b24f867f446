// Finds an object by its accessible name in the applications of the session, as a screen
// reader sees them over AT-SPI, and prints where it is on the screen: "X Y WIDTH HEIGHT".
// Exit status 0 when found, 1 when not, 2 when there is no accessibility bus.
// Usage: atspi_find NAME
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdio>

namespace {

/// An object on the accessibility bus: the bus name of its application and its path.
struct ObjectRef
{
    // Needed along with the path, because object paths are only unique within one application's
    // connection.
    QString bus;
    QDBusObjectPath path;
};

// Writes the pair as a D-Bus structure of a string and an object path; the order must match the
// protocol and the reading operator below.
QDBusArgument &operator<<(QDBusArgument &argument, const ObjectRef &ref)
{
    argument.beginStructure();
    argument << ref.bus << ref.path;
    argument.endStructure();
    return argument;
}

// Reading a list of these runs this operator once per element.
const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectRef &ref)
{
    argument.beginStructure();
    argument >> ref.bus >> ref.path;
    argument.endStructure();
    return argument;
}

QDBusMessage call(const QDBusConnection &bus, const ObjectRef &ref, const QString &interface,
                  const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(ref.bus, ref.path.path(), interface, method);
    message.setArguments(arguments);
    // Waits at most five seconds. An error or a timeout also comes back as a message, so callers
    // check its type before using the arguments.
    return bus.call(message, QDBus::Block, 5000);
}

// A failed call gives an empty list, so an application that does not answer ends its branch of the
// search and not the whole search.
QList<ObjectRef> childrenOf(const QDBusConnection &bus, const ObjectRef &ref)
{
    const QDBusMessage reply = call(bus, ref, "org.a11y.atspi.Accessible", "GetChildren");
    QList<ObjectRef> children;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        reply.arguments().first().value<QDBusArgument>() >> children;
    return children;
}

QString nameOf(const QDBusConnection &bus, const ObjectRef &ref)
{
    const QDBusMessage reply = call(bus, ref, "org.freedesktop.DBus.Properties", "Get",
                                    {"org.a11y.atspi.Accessible", "Name"});
    // A name that cannot be read counts as empty.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The Properties interface wraps every value in a variant, which has to be opened before the
    // text can be read.
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

} // namespace

// Must stand outside the unnamed namespace, because the macro specialises a Qt template in the
// global one, and before the registration in main.
Q_DECLARE_METATYPE(ObjectRef)

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: atspi_find NAME\n");
        return 2;
    }
    const QString wanted = QString::fromLocal8Bit(argv[1]);
    // Tells QtDBus to use the operators above for the pair and for lists of it.
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();

    // The accessibility bus is separate from the session bus, which is only asked for its address.
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
        return 2;
    // The last argument is just Qt's own name for the connection within this process.
    const QDBusConnection bus =
        QDBusConnection::connectToBus(address.arguments().first().toString(), "a11y");
    if (!bus.isConnected())
        return 2;

    // The registry's root has the running applications as its children, so the search starts
    // there.
    QList<ObjectRef> pending{
        {"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")}};
    while (!pending.isEmpty()) {
        // Taking from the front and adding children at the back searches level by level, so of
        // several objects with the same name the one nearest the root is found.
        const ObjectRef ref = pending.takeFirst();
        if (nameOf(bus, ref) == wanted) {
            // The argument has to be unsigned: a plain 0 would be sent as a signed integer and not
            // match the method's signature.
            const QDBusMessage extents =
                call(bus, ref, "org.a11y.atspi.Component", "GetExtents", {0u}); // screen
            int x = 0, y = 0, width = 0, height = 0;
            if (extents.type() == QDBusMessage::ReplyMessage && !extents.arguments().isEmpty()) {
                // The const matters: on a non-const QDBusArgument, beginStructure picks the
                // overload for writing. The reply is one structure of four integers, not four
                // arguments.
                const QDBusArgument box = extents.arguments().first().value<QDBusArgument>();
                box.beginStructure();
                box >> x >> y >> width >> height;
                box.endStructure();
            }
            std::printf("%d %d %d %d\n", x, y, width, height);
            return 0;
        }
        pending += childrenOf(bus, ref);
    }
    // Reached only when the queue has run empty without a match.
    return 1;
}
