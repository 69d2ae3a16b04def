// The catalogue index compiled into gridcat: the text of
// apps/gridcat/catalogue-index.txt, made into a source file by the build.
#pragma once

extern const char kCatalogueIndexText[];
