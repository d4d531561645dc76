// The time settings of the user's locale, from the items the platform reads of it.
#pragma once

#include "MyTime.h"
#include "Platform.h"

namespace kor {

// Time formats are derived by DeriveTimeTextSettings. Of the six item texts, each of the three
// flags is set when its text is an integer other than 0 (a text that is not an integer counts
// as 0); the separator and the designators are taken as given.
TimeTextSettings LocaleTimeTextSettings(const LocaleTimeItems& items);

}  // namespace kor
