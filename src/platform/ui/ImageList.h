#pragma once
// Image lists: pictures of one size addressed by index, as the windows' buttons, bars and
// navigation items refer to them.
//
// The two lists of the report data module, cxImageList16 (181 pictures of 16 x 16) and
// cxImageList24 (169 pictures of 24 x 24), take their pictures from the desktop icon theme;
// a picture the theme lacks is drawn (a simple symbol), so no button is ever blank. An index
// has the same meaning in both lists:
//
//   index  picture                      used by
//   0      new                          bars: new fuel supply, new fuel type
//   1      change                       bars: change fuel supply, rename fuel type
//   2      delete                       bars: delete fuel supply, delete fuel type
//   3      reports / print              fuel page bar: report menu
//   4      search                       fuel list: search button of "Veiculo - Combustivel"
//   5      confirm                      "Confirmar" (fuel type register, vehicle register)
//   31     cancel                       "Cancelar" (fuel type register, vehicle register)
//   32     previous row                 bars: prior
//   33     next row                     bars: next
//   40     exit                         main window: "Sair"
//   41     log off                      main window: "Logoff"
//   42     fuel supply                  navigation: "Abastecimento"
//   43     toll                         navigation: "Pedagio"
//   44     maintenance                  navigation: "Manutenção"
//   45     fuel type                    navigation: "Combustivel"
//   46     vehicle                      navigation: "Veiculo"
//   47     maintenance type             navigation: "Tipo de Manutenção"
//   48     agenda                       navigation: "Agenda do Veiculo"
//   49     consumption average          navigation: "Média de Consumo"
//   50-53  report                       report menu: by fuel, payment form, supplier, vehicle
//   54     pick                         vehicle search: pick the focused vehicle
//   55     close                        vehicle search: close
//
// Every other index holds a neutral drawn picture.

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace frota::ui {

class ImageList {
public:
    enum class Source { ThemeThenDrawn, DrawnOnly };

    ImageList() = default;
    ImageList(QSize size, int count);

    QSize size() const { return m_size; }
    int count() const { return int(m_pictures.size()); }
    // The picture at `index`; a null pixmap / icon when the index is out of range.
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;
    void setPixmap(int index, const QPixmap &pixmap);

    // The report module's lists. DrawnOnly skips the icon theme (every picture drawn).
    static ImageList cxImageList16(Source source = Source::ThemeThenDrawn);
    static ImageList cxImageList24(Source source = Source::ThemeThenDrawn);

    // The indices that carry a meaning (the table above).
    static QList<int> meaningfulIndices();

private:
    static ImageList build(QSize size, int count, Source source);

    QSize m_size;
    QList<QPixmap> m_pictures;
};

} // namespace frota::ui
