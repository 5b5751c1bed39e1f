// The links of a tip as a menu, for the keyboard: the same commands, in a form the keys follow.
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "orvanta/tooltip/richtooltip.h"

bool CRichToolTip::ShowLinkMenu(const QPoint& screenPoint, const QByteArray& text,
                                QWidget* parent) {
    const std::vector<TipMarkupLink> links = m_drawer.ListLinks(text);
    if (links.empty())
        return false;
    qsizetype chosen = -1;
    {
        QMenu menu(parent);
        for (const TipMarkupLink& link : links) {
            QString label = link.text.isEmpty() ? QString::fromLatin1(link.target) : link.text;
            // An ampersand of a name is shown, not taken for a shortcut mark.
            label.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* action = menu.addAction(label);
            if (const QImage image = m_drawer.GetImageListImage(link.image); !image.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        chosen = menu.actions().indexOf(menu.exec(screenPoint));
    }
    // The menu is gone before the command runs, which may ask a question of its own.
    if (chosen >= 0)
        m_drawer.ActivateLinkTarget(links[size_t(chosen)].type, links[size_t(chosen)].target);
    return true;
}
