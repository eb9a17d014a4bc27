// The two formats' readers of the workbook module.
#pragma once

#include "exchange/workbook_content.h"

class ZipParts;

void read_xlsx(const ZipParts &zip, const WorkbookRequest &request, WorkbookContent &content);
void read_ods(const ZipParts &zip, const WorkbookRequest &request, WorkbookContent &content);
