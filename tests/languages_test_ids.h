#pragma once
// The numbers of languages_test.rc's messages, far from the programs' own.
#define IDS_TEST_TWO_INSERTS 60000
#define IDS_TEST_FILES 60001
#define IDS_TEST_ENGLISH_ONLY 60002
