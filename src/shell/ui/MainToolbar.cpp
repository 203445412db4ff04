/*
 * Builds the main window's toolbar: one auto-raised, text-under-icon button per key from
 * ToolbarCommand::keys(), named by that key, then a trailing bank-file button. A click on an
 * ordinary button passes its key to the stored dispatcher. The "sc" button and the bank button
 * instead pop up an empty menu on press, which the owner fills through button() and bankMenu().
 */
#include "shell/ui/MainToolbar.h"

#include "shell/ShellArt.h"
#include "shell/ToolbarCommand.h"

#include <QMenu>
#include <QPixmap>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The bank button's object name and icon key, so button() and bankMenu() can find it by this name.
static const QString BankFileKey = u"bankFile"_s;

MainToolbar::MainToolbar(Dispatcher dispatcher, QWidget* parent)
    : QToolBar(parent)
    , m_dispatcher(std::move(dispatcher))
{
    setObjectName(u"Toolbar1"_s);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(18, 18));
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    // Icon and caption share the 38 pixels of the design height.
    setStyleSheet(u"QToolBar { border: none; padding: 0px; spacing: 1px; background: transparent; }"
                  "QToolButton { padding: 0px 3px; margin: 0px; }"_s);

    for (const QString& key : ToolbarCommand::keys()) {
        auto* b = new QToolButton(this);
        b->setObjectName(key);
        b->setText(ToolbarCommand::caption(key));
        b->setToolTip(b->text());
        b->setIcon(QIcon(QPixmap::fromImage(ShellArt::toolbarIcon(key))));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        addWidget(b);
        // "sc" gets no clicked connection: InstantPopup opens the menu on press, so the dispatcher
        // never receives that key.
        if (key == u"sc"_s) {
            b->setPopupMode(QToolButton::InstantPopup);
            b->setMenu(new QMenu(b));
        } else {
            // The key is captured by value, so each button dispatches its own key.
            connect(b, &QToolButton::clicked, this, [this, key] { m_dispatcher(key); });
        }
    }
    auto* bank = new QToolButton(this);
    bank->setObjectName(BankFileKey);
    bank->setText(u"题库"_s);
    bank->setToolTip(u"题库文件：导入旧题库的学习记录、恢复备份"_s);
    bank->setIcon(QIcon(QPixmap::fromImage(ShellArt::toolbarIcon(BankFileKey))));
    bank->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bank->setAutoRaise(true);
    bank->setPopupMode(QToolButton::InstantPopup);
    bank->setMenu(new QMenu(bank));
    addWidget(bank);
}

QMenu* MainToolbar::bankMenu() const
{
    // The constructor always adds the bank button, so the lookup here is never null.
    return button(BankFileKey)->menu();
}

QToolButton* MainToolbar::button(const QString& key) const
{
    // Only the toolbar's own children are searched; an unknown key yields nullptr.
    return findChild<QToolButton*>(key, Qt::FindDirectChildrenOnly);
}
