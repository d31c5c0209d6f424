#include "Padrao/Imagens.h"

#include "Padrao/Modulos.h"

const frota::ui::ImageList &ImageList16()
{
    if (const frota::ui::ImageList *lista = ModuloRelatorios().ImageList16)
        return *lista;
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList16();
    return lista;
}

const frota::ui::ImageList &ImageList24()
{
    if (const frota::ui::ImageList *lista = ModuloRelatorios().ImageList24)
        return *lista;
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList24();
    return lista;
}
