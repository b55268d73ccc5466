#pragma once
// The contract between Korvalo and its plug-in libraries (plugins/<name>.so). A plug-in library
// links against this header and Qt only, never against the program.
//
// A library is a Qt plugin whose metadata IID is KVL_PLUGIN_IID; the program reads that IID
// before it loads the library, so a library that is no plug-in is never run. Its root object
// implements KvlPluginFactory and hands out a fresh plug-in object per use; the program
// creates it under "PlugKVL." + name and deletes it when done.
//
// Both sides call each other by member name only (names compared without regard to case), so
// a plug-in object is a QObject that declares the members it serves as Q_INVOKABLE methods
// and Q_PROPERTYs, with these forms:
//
//   Q_INVOKABLE void WhatIsIt(QString &retour);            // all: writes its kind words
//   Q_INVOKABLE void initme(int &DebugWindowHwnd, QObject *&aKvl);  // all: keeps both, first call
//   Q_PROPERTY(QString OpenFilter READ ...)                // "open": one "description|pattern"
//   Q_INVOKABLE void OpenFile(const QString &filename);    // "open"
//   Q_PROPERTY(QString ExportFilter READ ...)              // "export": one pair
//   Q_INVOKABLE void ExportToFile(const QString &filename);// "export"
//   Q_INVOKABLE void ShowForm();                           // "other"
//   Q_PROPERTY(QString Name / Description / VersionMajor / VersionMinor / VersionRevision /
//              AuthorUrl / Author / EMail READ ...)        // all
//   Q_INVOKABLE void SetLanguageFile(const QString &path); // optional: see below
//   Q_PROPERTY(QString Libelle READ ...)                    // optional: its name in menus and
//                                                           // windows, else its file name
//
// The program's current language file ("" for the built-in French texts) is handed to every new
// plug-in object through SetLanguageFile before any other call, so that its windows, messages and
// Description speak the user's language (LanguePlugin.h reads a plug-in's own sections of that
// file). A plug-in without that member is called as before and keeps its own texts.
//
// The category object handed to initme serves, by name: TmpFolder (ends with "/"), ColCount,
// ItemsCount, IlFautSauver (write True after adding rows), MyLV and wait. Through MyLV:
// ColumnHeaders(i).Text, ColumnHeaders().Add(position, key, text), ListItems(i).Text,
// ListItems(i).SubItems(j) (read; write with put(item, "SubItems", value, {j})),
// ListItems().Add(position, key, text, icon, smallIcon) returning the new entry, Top, Left,
// Width, Height. Through wait: Visible, Top, Left, Width, Height (twips).
// Every by-name call returns a KvlByName::Result; a refused call (an invalid position, a
// sub-item past the last column) comes back with ok false and the reason.
#include "CausesEchec.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtPlugin>
#include <new>

#include <exception>
#include <vector>

#define KVL_PLUGIN_IID "org.korvalo.PlugKVL.Factory/2"

class KvlPluginFactory
{
public:
    virtual ~KvlPluginFactory() = default;
    // A new plug-in object, owned by the caller.
    virtual QObject *createPlugin() = 0;
};
Q_DECLARE_INTERFACE(KvlPluginFactory, KVL_PLUGIN_IID)

namespace KvlPlugin {
inline constexpr char KindOther[] = "other";
inline constexpr char KindOpen[] = "open";
inline constexpr char KindExport[] = "export";
inline constexpr char IdentifierPrefix[] = "PlugKVL.";
inline constexpr char MemberLanguage[] = "SetLanguageFile";
} // namespace KvlPlugin

// Late binding: call a member, read or write a property of a QObject by name.
namespace KvlByName {

struct Result
{
    bool ok = false;
    QVariant value;
    QString error;
    explicit operator bool() const { return ok; }
};

namespace detail {

inline Result failure(const QString &why)
{
    Result r;
    r.error = why;
    return r;
}

inline bool sameName(const QByteArray &a, const QString &b)
{
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

// QObject's own members (deleteLater, objectName…) are not part of any by-name interface.
inline int firstMethod() { return QObject::staticMetaObject.methodCount(); }
inline int firstProperty() { return QObject::staticMetaObject.propertyCount(); }

// A public method or slot named `name` that accepts n arguments: the exact count first,
// else the one with the fewest parameters above n (the missing ones are optional).
inline int findMethod(const QMetaObject *mo, const QString &name, int n)
{
    int best = -1, bestCount = 0;
    for (int i = mo->methodCount() - 1; i >= firstMethod(); --i) {
        const QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        if (!sameName(m.name(), name)) continue;
        const int c = m.parameterCount();
        if (c == n) return i;
        if (c > n && (best < 0 || c < bestCount)) {
            best = i;
            bestCount = c;
        }
    }
    return best;
}

inline int findProperty(const QMetaObject *mo, const QString &name)
{
    for (int i = mo->propertyCount() - 1; i >= firstProperty(); --i)
        if (sameName(QByteArray(mo->property(i).name()), name)) return i;
    return -1;
}

// moc keeps no type for a by-reference parameter ("QString&"): look it up by name.
inline QMetaType parameterType(const QMetaMethod &m, int i)
{
    const QMetaType t = m.parameterMetaType(i);
    if (t.isValid()) return t;
    QByteArray name = m.parameterTypeName(i);
    if (name.endsWith('&')) name.chop(1);
    return QMetaType::fromName(name);
}

inline bool isObjectPointer(QMetaType t) { return t.flags().testFlag(QMetaType::PointerToQObject); }

inline QObject *objectOf(const QVariant &v)
{
    if (!v.isValid() || !isObjectPointer(v.metaType())) return nullptr;
    return *static_cast<QObject *const *>(v.constData());
}

// Converts v to type t in place; an invalid (missing) value becomes t's default value.
inline bool convertTo(QVariant &v, QMetaType t)
{
    if (t == QMetaType::fromType<QVariant>()) return true;
    if (!v.isValid()) {
        v = QVariant(t);
        return true;
    }
    if (v.metaType() == t) return true;
    if (isObjectPointer(t)) {
        QObject *o = objectOf(v);
        if (!o && !v.isNull()) return false;
        if (o && !o->metaObject()->inherits(t.metaObject())) return false;
        QVariant out(t);
        *static_cast<QObject **>(out.data()) = o;
        v = out;
        return true;
    }
    return v.convert(t);
}

// Runs one meta-call on the object; exceptions become a failed result.
inline Result metacall(QObject *obj, QMetaObject::Call call, int index, void **argv)
{
    try {
        obj->qt_metacall(call, index, argv);
    } catch (const std::bad_alloc &) {
        // Told as the opener tells a category too large for memory; the program goes on.
        return failure(CausesEchec::MemoireInsuffisante());
    } catch (const std::exception &e) {
        return failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return failure(QStringLiteral("exception"));
    }
    Result r;
    r.ok = true;
    return r;
}

inline Result readProperty(QObject *obj, int index)
{
    const QMetaProperty p = obj->metaObject()->property(index);
    if (!p.isReadable()) return failure(QStringLiteral("property %1 is write-only").arg(QLatin1String(p.name())));
    const QMetaType t = p.metaType();
    QVariant value = t == QMetaType::fromType<QVariant>() ? QVariant() : QVariant(t);
    int status = -1;
    void *argv[] = {t == QMetaType::fromType<QVariant>() ? static_cast<void *>(&value) : value.data(), &value,
                    &status};
    Result r = metacall(obj, QMetaObject::ReadProperty, index, argv);
    if (r.ok) r.value = value;
    return r;
}

inline Result writeProperty(QObject *obj, int index, QVariant value)
{
    const QMetaProperty p = obj->metaObject()->property(index);
    if (!p.isWritable()) return failure(QStringLiteral("property %1 is read-only").arg(QLatin1String(p.name())));
    const QMetaType t = p.metaType();
    if (!convertTo(value, t)) return failure(QStringLiteral("type mismatch: %1").arg(QLatin1String(p.name())));
    int status = -1;
    int flags = 0;
    QVariant holder = value;
    void *argv[] = {t == QMetaType::fromType<QVariant>() ? static_cast<void *>(&holder) : holder.data(), &holder,
                    &status, &flags};
    return metacall(obj, QMetaObject::WriteProperty, index, argv);
}

} // namespace detail

// Calls the method `name` with args (a missing optional argument is an invalid QVariant;
// arguments after the last given one are missing too). Arguments the method takes by
// non-const reference are written back into args. Without such a method and without
// arguments, reads the property `name`.
inline Result call(QObject *obj, const QString &name, QVariantList &args)
{
    if (!obj) return detail::failure(QStringLiteral("no object for %1").arg(name));
    const QMetaObject *mo = obj->metaObject();
    const int index = detail::findMethod(mo, name, int(args.size()));
    if (index < 0) {
        if (args.isEmpty()) {
            const int p = detail::findProperty(mo, name);
            if (p >= 0) return detail::readProperty(obj, p);
        }
        return detail::failure(QStringLiteral("no member %1 taking %2 argument(s)").arg(name).arg(args.size()));
    }
    const QMetaMethod m = mo->method(index);
    const int n = m.parameterCount();
    std::vector<QVariant> store(size_t(n) + 1);
    std::vector<void *> argv(size_t(n) + 1, nullptr);
    const QMetaType rt = m.returnMetaType();
    const bool hasReturn = rt.isValid() && rt.id() != QMetaType::Void;
    if (hasReturn) {
        if (rt == QMetaType::fromType<QVariant>()) argv[0] = &store[0];
        else {
            store[0] = QVariant(rt);
            argv[0] = store[0].data();
        }
    }
    for (int i = 0; i < n; ++i) {
        const QMetaType t = detail::parameterType(m, i);
        if (!t.isValid()) return detail::failure(QStringLiteral("%1: unsupported argument type").arg(name));
        QVariant &v = store[size_t(i) + 1];
        v = i < args.size() ? args.at(i) : QVariant();
        if (!detail::convertTo(v, t))
            return detail::failure(QStringLiteral("type mismatch: argument %1 of %2").arg(i + 1).arg(name));
        argv[size_t(i) + 1] = t == QMetaType::fromType<QVariant>() ? static_cast<void *>(&v) : v.data();
    }
    Result r = detail::metacall(obj, QMetaObject::InvokeMetaMethod, index, argv.data());
    if (!r.ok) return r;
    for (int i = 0; i < n && i < args.size(); ++i) {
        const QByteArray type = m.parameterTypeName(i);
        if (type.endsWith('&') && !type.startsWith("const ")) args[i] = store[size_t(i) + 1];
    }
    if (hasReturn) r.value = store[0];
    return r;
}

inline Result call(QObject *obj, const QString &name, const QVariantList &args = {})
{
    QVariantList copy = args;
    return call(obj, name, copy);
}

// Reads the property `name`, or calls a method of that name without arguments.
inline Result get(QObject *obj, const QString &name)
{
    if (!obj) return detail::failure(QStringLiteral("no object for %1").arg(name));
    const int p = detail::findProperty(obj->metaObject(), name);
    if (p >= 0) return detail::readProperty(obj, p);
    QVariantList none;
    return call(obj, name, none);
}

// Writes the property `name`; with index arguments (SubItems(j) = value), or when there is no
// such property, calls the method "set" + name with the index arguments and the value.
inline Result put(QObject *obj, const QString &name, const QVariant &value, const QVariantList &index = {})
{
    if (!obj) return detail::failure(QStringLiteral("no object for %1").arg(name));
    if (index.isEmpty()) {
        const int p = detail::findProperty(obj->metaObject(), name);
        if (p >= 0) return detail::writeProperty(obj, p, value);
    }
    QVariantList args = index;
    args.append(value);
    const QString setter = QStringLiteral("set") + name;
    if (detail::findMethod(obj->metaObject(), setter, int(args.size())) < 0)
        return detail::failure(QStringLiteral("no writable member %1").arg(name));
    return call(obj, setter, args);
}

// The object a by-name result holds (nullptr when it holds none).
inline QObject *object(const Result &r) { return r.ok ? detail::objectOf(r.value) : nullptr; }

} // namespace KvlByName
