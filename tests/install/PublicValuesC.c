// The C side of the public headers' values and layouts, compiled as C11.
#include "PublicRecords.h"
#include "PublicValues.h"

TVX_PUBLIC_VALUES(TVX_ASSERT_PUBLIC_VALUE)

const TvxRecordLayout tvxRecordsInC[] = {TVX_PUBLIC_RECORDS(TVX_RECORD_LAYOUT)};
const size_t tvxRecordCountInC = sizeof(tvxRecordsInC) / sizeof(tvxRecordsInC[0]);
