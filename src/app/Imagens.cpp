#include "app/Imagens.h"

#include "reports/UDMPrint.h"

const frota::ui::ImageList &ImageList16()
{
    if (DMPrint)
        return DMPrint->cxImageList16;
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList16();
    return lista;
}

const frota::ui::ImageList &ImageList24()
{
    if (DMPrint)
        return DMPrint->cxImageList24;
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList24();
    return lista;
}
