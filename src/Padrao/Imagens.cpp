#include "Padrao/Imagens.h"

#include "Padrao/Modulos.h"

const frota::ui::ImageList &ImageList16()
{
    if (ModuloRelatorios().ImageList16)
        return ModuloRelatorios().ImageList16();
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList16();
    return lista;
}

const frota::ui::ImageList &ImageList24()
{
    if (ModuloRelatorios().ImageList24)
        return ModuloRelatorios().ImageList24();
    static const frota::ui::ImageList lista = frota::ui::ImageList::cxImageList24();
    return lista;
}
