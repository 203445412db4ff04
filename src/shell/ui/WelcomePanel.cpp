/*
 * Frame with three overlapping children: a title label, a read-only text editor and a stretched
 * picture. The show methods switch between the picture alone and a titled material text by hiding
 * and showing these. setTitle changes only the label's text, never its visibility.
 */
#include "shell/ui/WelcomePanel.h"

#include "controls/StretchedPicture.h"
#include "richtext/RtfReader.h"
#include "shell/ui/ShellResources.h"

#include <QLabel>
#include <QTextEdit>

WelcomePanel::WelcomePanel(QWidget* parent)
    : QFrame(parent)
    , m_bt(new QLabel(this))
    , m_Tex(new QTextEdit(this))
    , m_Image2(new StretchedPicture(this))
{
    // Must come before setPictureFile, which loads the picture from a Qt resource path.
    initShellResources();
    setObjectName(QStringLiteral("Picture3"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setGeometry(242, 68, 143, 129);
    setAutoFillBackground(true);

    m_bt->setObjectName(QStringLiteral("bt"));
    m_bt->setGeometry(1, 3, 540, 16);
    m_bt->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4f8f;"));
    m_Tex->setObjectName(QStringLiteral("Tex"));
    m_Tex->setReadOnly(true);
    m_Tex->setGeometry(0, 0, 122, 109);
    m_Image2->setObjectName(QStringLiteral("Image2"));
    m_Image2->setPictureFile(QStringLiteral(":/shell/welcome.png"));
    m_Image2->setGeometry(1, 1, 89, 65);
}

void WelcomePanel::showPicture()
{
    m_Tex->hide();
    m_bt->hide();
    m_Image2->show();
}

void WelcomePanel::showMaterial(const QString& title, const QString& document)
{
    m_Image2->hide();
    m_Tex->show();
    m_bt->show();
    m_bt->setText(title);
    // Cleared first so the reader fills an empty document rather than the previous section's text.
    m_Tex->clear();
    // The reader takes bytes, so the text is passed as UTF-8.
    RtfReader::read(document.toUtf8(), m_Tex->document());
}

void WelcomePanel::setTitle(const QString& title)
{
    m_bt->setText(title);
}

void WelcomePanel::hideWelcomeText()
{
    m_Tex->hide();
    m_bt->hide();
}
