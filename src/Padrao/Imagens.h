#pragma once
// The report module's image lists as the windows use them: those of DMPrint when the module
// exists, otherwise lists of the same pictures built once for the run.

#include "platform/ui/ImageList.h"

const frota::ui::ImageList &ImageList16();
const frota::ui::ImageList &ImageList24();
