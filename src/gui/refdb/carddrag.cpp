#include "gui/refdb/carddrag.h"

#include "engine/core/cardtexts/cardlabels.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>

namespace kelo {

void DragCard(const CardEntry& card, const QString& source)
{
    CurrentCard = card;
    auto* data = new QMimeData;
    data->setText(PDFNumText(card.Id));
    if (!source.isEmpty())
        data->setData(source, {});
    auto* drag = new QDrag(qApp);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

bool IsCardDrag(const QMimeData& data)
{
    return data.hasText() && data.text() == PDFNumText(CurrentCard.Id);
}

} // namespace kelo
