// The program's own pages, in order (app/page_table.cpp).
#pragma once
#include "app/sheet.h"

namespace tarvex {
const PageTable& ProgramPages();
}  // namespace tarvex
