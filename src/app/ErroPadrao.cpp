#include "app/ErroPadrao.h"

#include "Padrao/ErroBanco.h"
#include "platform/ui/UiServices.h"

void MostrarErroPadrao(QWidget *parent, const std::exception &erro)
{
    frota::ui::services().message(parent, MensagemErroBanco(erro), frota::ui::MsgIcon::Error);
}
