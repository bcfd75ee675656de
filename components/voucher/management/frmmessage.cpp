/*
 * Shows a long text in a modal read-only window, or records it when a ResultTextHook is alive.
 * Hooks nest: each remembers the one before it in previous_.
 */
#include "components/voucher/management/frmmessage.h"

#include "platform/ui/dialogs.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {
// The newest living hook, or null when the window is really to be shown.
ResultTextHook* gHook = nullptr;
}

FrmMessage::FrmMessage(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("系统提示"));
    txt = new QTextEdit(this);
    txt->setReadOnly(true);
    txt->setAcceptRichText(false);
    // Each line of the text stays on one line; longer ones are scrolled.
    txt->setLineWrapMode(QTextEdit::NoWrap);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txt);
    layout->addLayout(ui::buttonRow({cmdOK}));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(480, 320);
}

void FrmMessage::setText(const QString& text)
{
    txt->setPlainText(text);
}

QString FrmMessage::text() const
{
    return txt->toPlainText();
}

void showResultText(const QString& text, QWidget* parent)
{
    if (gHook) {
        gHook->texts_.append(text);
        return;
    }
    FrmMessage w(parent);
    w.setText(text);
    w.exec();
}

ResultTextHook::ResultTextHook() : previous_(gHook)
{
    gHook = this;
}

ResultTextHook::~ResultTextHook()
{
    // Puts back the hook found at construction, so hooks must end in the reverse order of their
    // creation.
    gHook = previous_;
}

} // namespace qz::voucher
