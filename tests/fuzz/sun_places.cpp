// The places file of the sun page ("sunrise.ini") from any bytes: every place's value is
// taken apart without fault, and a value made of what was read reads back the same.
// Input: the file.

#include <QFile>

#include "FuzzSupport.h"
#include "settings/SunCities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::init();
    const QString file = fuzz::scratchDir() + QStringLiteral("/sunrise.ini");
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(fuzz::bytes(data, size));
    }
    for (const QString &name : suncities::LoadNames(file)) {
        suncities::ReadCoordinate lat, lon;
        suncities::ParseValue(suncities::ReadValue(file, name), lat, lon);
        const auto complete = [](const suncities::ReadCoordinate &r) {
            return r.degrees && r.minutes && r.seconds && *r.degrees >= 0 && *r.minutes >= 0 &&
                   *r.seconds >= 0;
        };
        if (!complete(lat) || !complete(lon))
            continue;
        const auto coordinate = [](const suncities::ReadCoordinate &r) {
            suncities::Coordinate c;
            c.degrees = *r.degrees;
            c.minutes = *r.minutes;
            c.seconds = *r.seconds;
            c.direction = r.direction.value_or(-1);
            return c;
        };
        suncities::ReadCoordinate lat2, lon2;
        suncities::ParseValue(suncities::FormatValue(coordinate(lat), coordinate(lon)), lat2, lon2);
        FUZZ_CHECK(lat2.degrees == lat.degrees && lat2.minutes == lat.minutes &&
                   lat2.seconds == lat.seconds && lat2.direction == lat.direction);
        FUZZ_CHECK(lon2.degrees == lon.degrees && lon2.minutes == lon.minutes &&
                   lon2.seconds == lon.seconds && lon2.direction == lon.direction);
    }
    return 0;
}
