#include "common/ui/frmabout.h"

#include "common/inifile.h"
#include "platform/os/os.h"
#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::common {

namespace {

QPixmap banner()
{
    QPixmap p(96, 96);
    // A new pixmap has undefined contents; clearing it also keeps the corners outside the rounded
    // square transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x8b, 0x1a, 0x1a));
    // No outline for the square; the white pen set after it is for the letters.
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(4, 4, 88, 88, 14, 14);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(44);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Qz"));
    return p;
}

// The parent owns the line and deletes it.
QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #8b1a1a; background: #8b1a1a;"));
    line->setFixedHeight(2);
    return line;
}

} // namespace

QString frmAbout::webAddress(const QString& section)
{
    // Reads without a default, so an address that is not set comes back empty and the constructor
    // leaves the link out.
    return readIniKey(AppProfileName(), section, QStringLiteral("WebAddress"));
}

frmAbout::frmAbout(const AboutTexts& texts, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(texts.caption);
    // Replaces the whole set of flags, so the title bar gets no buttons beyond the ones named
    // here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* picture = new QLabel(this);
    picture->setPixmap(banner());
    auto* vendor = new QLabel(QStringLiteral("Qz软件"), this);
    product = new QLabel(texts.product, this);
    QFont pf(QStringLiteral("Noto Sans CJK SC"), 18);
    pf.setBold(true);
    product->setFont(pf);
    auto* platform = new QLabel(QStringLiteral("ForWIN me/2000/XP/2003"), this);
    platform->setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));

    const QString url = webAddress(texts.section);
    Label6 = new QLabel(this);
    // Escaping keeps characters such as & or a quote in the address from breaking the tag; both %1
    // marks take the same text.
    Label6->setText(url.isEmpty() ? QStringLiteral("Qz软件") : QStringLiteral("Qz软件  <a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    Label6->setTextFormat(Qt::RichText);
    Label6->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, QLabel would open the link itself and linkActivated would not be emitted.
    Label6->setOpenExternalLinks(false);
    connect(Label6, &QLabel::linkActivated, this, [](const QString& link) { os::openUrl(link); });

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QGridLayout;
    head->addWidget(picture, 0, 0);
    head->addWidget(vendor, 1, 0, Qt::AlignHCenter);
    auto* titles = new QVBoxLayout;
    titles->addWidget(product);
    titles->addWidget(rule(this));
    titles->addWidget(platform);
    titles->addStretch();
    // The titles span both rows, beside the picture and the vendor name below it.
    head->addLayout(titles, 0, 1, 2, 1);

    auto* body = new QVBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("版权所有 保留一切权利"), this));
    body->addWidget(Label6);

    auto* top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addLayout(body);
    top->addWidget(rule(this));
    top->addLayout(ui::buttonRow({cmdOK}));
    // Has to come last: the size hint counts what the layouts hold by now.
    setFixedSize(sizeHint());
}

} // namespace qz::common
