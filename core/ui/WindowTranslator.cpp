#include "WindowTranslator.h"
#include "modLang.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {

class Translator
{
public:
    // With `keys`, nothing is changed: every key the walk would look up is listed there instead.
    Translator(QWidget *form, const QString &file, QStringList *keys = nullptr)
        : m_form(form), m_section(form->objectName()), m_file(file), m_keys(keys)
    {
    }

    void run()
    {
        // The window caption is always looked up, even when empty.
        translate(m_form, m_form->windowTitle(), QStringLiteral("Caption"),
                  [this](const QString &v) { m_form->setWindowTitle(v); }, true);
        m_done.insert(m_form);
        walkChildren(m_form);
    }

private:
    // Decoded value of one key of the window's section; empty when missing or empty.
    QString look(const QString &key) const
    {
        if (m_keys) {
            m_keys->append(key);
            return QString();
        }
        // No language file: the built-in texts. The language file was dropped during this walk
        // (it could not be read): the rest of the window keeps its built-in texts.
        if (m_file.isEmpty() || FichierLangue() != m_file) return QString();
        return DecodeTexteIni(INIProfileRead(key, QString(), m_section, m_file));
    }

    // Looks the key up only for a property whose built-in text is not empty, and shows the text
    // found, or the built-in text when the language file has none. The built-in text is kept on
    // `holder` when a language file first replaces it, so that another language, or none, puts it
    // back at once; a text the program has put there since is the new built-in text.
    template <typename Set>
    void translate(QObject *holder, const QString &currentText, const QString &key, Set set,
                   bool evenEmpty = false) const
    {
        const QByteArray cleBase = "kvlTexteOrigine:" + key.toUtf8();
        const QByteArray cleMontre = "kvlTexteTraduit:" + key.toUtf8();
        const QVariant montre = holder->property(cleMontre);
        const QString base =
            montre.isValid() && montre.toString() == currentText ? holder->property(cleBase).toString() : currentText;
        if (base.isEmpty() && !evenEmpty) return;
        const QString v = look(key);
        if (m_keys) return;
        if (!v.isEmpty()) {
            holder->setProperty(cleBase, base);
            holder->setProperty(cleMontre, v);
            if (v != currentText) set(v);
        } else if (montre.isValid()) {
            holder->setProperty(cleBase, QVariant());
            holder->setProperty(cleMontre, QVariant());
            if (base != currentText) set(base);
        }
    }

    // An action shown here belongs to this window unless another window owns it.
    bool belongsToForm(const QObject *o) const
    {
        for (const QObject *p = o->parent(); p; p = p->parent()) {
            if (p == m_form) return true;
            const auto *w = qobject_cast<const QWidget *>(p);
            if (w && (qobject_cast<const QMdiSubWindow *>(w) || (w->isWindow() && !qobject_cast<const QMenu *>(w))))
                return false;
        }
        return true;
    }

    void walkChildren(QObject *parent)
    {
        const QObjectList children = parent->children();   // creation order
        for (QObject *c : children) visit(c);
        // Actions shown by a menu, menu bar or toolbar but owned by nobody in particular.
        if (auto *w = qobject_cast<QWidget *>(parent)) {
            const QList<QAction *> actions = w->actions();
            for (QAction *a : actions) {
                if (!belongsToForm(a)) continue;
                if (auto *m = a->menu<QMenu *>()) visit(m);
                else visit(a);
            }
        }
    }

    void visit(QObject *o)
    {
        if (m_done.contains(o)) return;
        m_done.insert(o);
        if (auto *w = qobject_cast<QWidget *>(o)) {
            // Other windows translate themselves under their own section.
            if (qobject_cast<QMdiSubWindow *>(w)) return;
            if (w->isWindow() && !qobject_cast<QMenu *>(w)) return;
        }
        if (auto *m = qobject_cast<QMenu *>(o)) m_done.insert(m->menuAction());
        translateObject(o);
        walkChildren(o);
    }

    void translateObject(QObject *o) const
    {
        const QString name = o->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return;
        QString suffix;
        const QVariant index = o->property(kIndexProperty);
        if (index.isValid() && index.toInt() != 0) suffix = u'_' + QString::number(index.toInt());
        const QString cKey = name + QStringLiteral("_C") + suffix;
        const QString tKey = name + QStringLiteral("_T") + suffix;
        const QString ttKey = name + QStringLiteral("_TT") + suffix;

        if (auto *a = qobject_cast<QAction *>(o)) {
            if (!a->isSeparator()) translate(a, a->text(), cKey, [a](const QString &v) { a->setText(v); });
            return;
        }
        auto *w = qobject_cast<QWidget *>(o);
        if (!w) return;

        // Caption
        if (auto *m = qobject_cast<QMenu *>(w)) translate(m, m->title(), cKey, [m](const QString &v) { m->setTitle(v); });
        else if (auto *l = qobject_cast<QLabel *>(w)) translate(l, l->text(), cKey, [l](const QString &v) { l->setText(v); });
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            translate(b, b->text(), cKey, [b](const QString &v) { b->setText(v); });
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            translate(g, g->title(), cKey, [g](const QString &v) { g->setTitle(v); });

        // Text
        if (auto *e = qobject_cast<QLineEdit *>(w)) translate(e, e->text(), tKey, [e](const QString &v) { e->setText(v); });
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->isEditable()) translate(c, c->currentText(), tKey, [c](const QString &v) { c->setEditText(v); });
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            translate(p, p->toPlainText(), tKey, [p](const QString &v) { p->setPlainText(v); });
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            translate(t, t->toPlainText(), tKey, [t](const QString &v) { t->setPlainText(v); });

        // Tool tip
        translate(w, w->toolTip(), ttKey, [w](const QString &v) { w->setToolTip(v); });

        if (auto *bar = qobject_cast<QToolBar *>(w)) {
            const QList<QAction *> buttons = bar->actions();
            for (int n = 1; n <= buttons.size(); ++n) {
                QAction *a = buttons[n - 1];
                translate(bar, a->isSeparator() ? QString() : a->toolTip(), ttKey + u'_' + QString::number(n),
                          [a](const QString &v) { a->setToolTip(v); });
            }
        }
        // Tabs and list headers are numbered from 1 as a toolbar's buttons are.
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int n = 1; n <= tabs->count(); ++n) {
                const QString numero = u'_' + QString::number(n);
                translate(tabs, tabs->tabText(n - 1), cKey + numero,
                          [tabs, n](const QString &v) { tabs->setTabText(n - 1, v); });
                translate(tabs, tabs->tabToolTip(n - 1), ttKey + numero,
                          [tabs, n](const QString &v) { tabs->setTabToolTip(n - 1, v); });
            }
        }
        if (auto *list = qobject_cast<QTreeWidget *>(w)) {
            QTreeWidgetItem *header = list->headerItem();
            for (int n = 1; header && n <= list->columnCount(); ++n)
                translate(list, header->text(n - 1), cKey + u'_' + QString::number(n),
                          [header, n](const QString &v) { header->setText(n - 1, v); });
        }
    }

    QWidget *m_form;
    QString m_section;
    QString m_file;
    QStringList *m_keys;
    QSet<QObject *> m_done;
};

} // namespace

void AppliqueLangue(QWidget *form)
{
    // Without a language file the walk still runs: it puts back the built-in texts that a
    // language chosen before had replaced.
    if (!form) return;
    Translator(form, FichierLangue()).run();
}

QStringList ClesLangue(QWidget *form)
{
    QStringList keys;
    if (form) Translator(form, QString(), &keys).run();
    return keys;
}
