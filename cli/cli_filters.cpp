// vistamo-cli convert --filter NAME[:PARAMS] and --seed: the filters and
// effects of the editor, applied in command-line order.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "cli_image.h"
#include "cli_options.h"
#include "effects/effects.h"
#include "filters/conv_filter.h"
#include "filters/filter_tables.h"
#include "filters/point_filters.h"

namespace {

// NAME:V1,V2,...:FLAG:KEY=VALUE
struct TFilterArg {
  // The text before the first colon.
  std::string name;
  // The comma-separated parts of the first segment after the name, when that segment is not a
  // flag. "blur:" gives a single empty value, which the number checks reject.
  std::vector<std::string> values;
  // Every later segment, and also the first one when it is square, plain or contains =.
  std::vector<std::string> flags;
};

// Every usage error of a filter starts with --filter and the filter's name.
[[noreturn]] void Bad(const std::string& name, const std::string& what) {
  throw TCliUsageError("--filter " + name + ": " + what);
}

// Keeps empty parts: "a,,b" gives a, an empty part and b, and an empty text gives one empty part.
// So segments[0] always exists for f.name.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

TFilterArg SplitFilterArg(const std::string& arg) {
  TFilterArg f;
  const std::vector<std::string> segments = Split(arg, ':');
  f.name = segments[0];
  for (std::size_t i = 1; i < segments.size(); ++i) {
    const std::string& s = segments[i];
    // The first segment holds the values unless it is a flag or a key.
    const bool isFlag = s == "square" || s == "plain" || s.find('=') != std::string::npos;
    // Values can only come right after the name. In blur:3,50:square the values are 3 and 50. In
    // sharpen:square:1,2 the 1,2 becomes a flag, and the value count check then rejects it.
    if (i == 1 && !isFlag)
      f.values = Split(s, ',');
    else
      f.flags.push_back(s);
  }
  return f;
}

void ExpectValues(const TFilterArg& f, std::size_t least, std::size_t most, const std::string& form) {
  if (f.values.size() < least || f.values.size() > most) Bad(f.name, "expected " + form);
}

// The whole text must parse. Trailing characters, overflow (errno), infinities, NaN and values
// outside low..high all fail. The message prints the range with %g, for example "0.1 to 10".
double Number(const TFilterArg& f, std::size_t i, double low, double high, const std::string& what) {
  const std::string& text = f.values[i];
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < low || v > high) {
    char range[96];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    Bad(f.name, what + " must be a number from " + range + ", got \"" + text + "\"");
  }
  return v;
}

// Hands the check to ParseCliInt, which names the value as "--filter NAME WHAT" in its messages.
int Whole(const TFilterArg& f, std::size_t i, int low, int high, const std::string& what) {
  return ParseCliInt("--filter " + f.name + " " + what, f.values[i], low, high);
}

// Shape flags of the distribution kernels.
struct TShape {
  TDistributionShape shape = dsGaussian;
  bool useDistance = true;
};

// Starts from the default shape of the filter, and later flags win: shape=tent:shape=rect gives
// rect. The shape's position in gauss, tent, rect is cast straight to TDistributionShape. Any
// other flag, plain included, is rejected.
TShape ShapeFlags(const TFilterArg& f, TDistributionShape initial) {
  TShape s;
  s.shape = initial;
  for (const std::string& flag : f.flags) {
    if (flag == "square") {
      s.useDistance = false;
    } else if (flag.rfind("shape=", 0) == 0) {
      s.shape = static_cast<TDistributionShape>(
          ParseCliChoice("--filter " + f.name + " shape", flag.substr(6), {"gauss", "tent", "rect"}));
    } else {
      Bad(f.name, "unknown option \"" + flag + "\" (shape=gauss|tent|rect, square)");
    }
  }
  return s;
}

void NoFlags(const TFilterArg& f) {
  if (!f.flags.empty()) Bad(f.name, "unknown option \"" + f.flags[0] + "\"");
}

// Point filters change the image in place.
template <class Filter>
TCliStep InPlace(std::shared_ptr<Filter> filter) {
  // The shared_ptr keeps the configured filter alive inside the step, which runs after this
  // function has returned.
  return [filter](TCliJob&, TPixelGraphic& image) { image.ApplyFilter(*filter, image); };
}

// Convolution filters read the image and write a new one.
TCliStep IntoNew(std::shared_ptr<TConvFilter> filter) {
  // The result takes the source's progress callback so progress keeps showing while the filter
  // reads image and writes result. ReplaceImage then puts the result in its place.
  return [filter](TCliJob&, TPixelGraphic& image) {
    TPixelGraphic result;
    result.OnProgress = image.OnProgress;
    result.ApplyFilter(*filter, image);
    ReplaceImage(image, result);
  };
}

// form names the three values and is split on commas to name them in messages. Hue filters take
// the first value in -180..180 degrees; all other values are in -100..100.
TCliStep ThreeTables(const TFilterArg& f, std::shared_ptr<TXXXFilter> filter, const std::string& form, bool hue) {
  ExpectValues(f, 3, 3, form);
  NoFlags(f);
  const std::vector<std::string> names = Split(form, ',');
  const int first = hue ? Whole(f, 0, -180, 180, names[0]) : Whole(f, 0, -100, 100, names[0]);
  const int second = Whole(f, 1, -100, 100, names[1]), third = Whole(f, 2, -100, 100, names[2]);
  if (hue)
    ConfigureHueTables(*filter, first, second, third);
  else
    ConfigurePercentTables(*filter, first, second, third);
  return InPlace(filter);
}

TCliStep ConvStep(const TFilterArg& f) {
  auto conv = std::make_shared<TConvFilter>();
  if (f.name == "autosharpen") {
    ExpectValues(f, 0, 0, "no values");
    NoFlags(f);
    // autosharpen uses fixed settings: tent shape, no distance weighting, sigma 0.75 and 70
    // percent.
    conv->SetupSharpen(dsTent, false, 0.75L, 70);
    return IntoNew(conv);
  }
  if (f.name == "blur") {
    ExpectValues(f, 2, 2, "RADIUS,PERCENT");
    NoFlags(f);
    conv->SetupBlur(Number(f, 0, 0, 49, "RADIUS"), Number(f, 1, 1, 1000, "PERCENT"));
    return IntoNew(conv);
  }
  const bool contour = f.name == "contour";
  // Only contour accepts a third value. The count is checked before the flags and numbers, so a
  // wrong count is reported first.
  ExpectValues(f, 2, contour ? 3 : 2, contour ? "SIGMA,PERCENT[,black]" : "SIGMA,PERCENT");
  // contour defaults to the rect shape and the other three to gauss; ShapeFlags also rejects
  // unknown flags.
  const TShape s = ShapeFlags(f, contour ? dsRect : dsGaussian);
  const Extended sigma = Number(f, 0, 0.1, 10, "SIGMA"), percent = Number(f, 1, 1, 1000, "PERCENT");
  if (f.name == "sharpen") conv->SetupSharpen(s.shape, s.useDistance, sigma, percent);
  if (f.name == "detail") conv->SetupDetail(s.shape, s.useDistance, sigma, percent);
  if (f.name == "smooth") conv->SetupSmooth(s.shape, s.useDistance, sigma, percent);
  if (contour) {
    if (f.values.size() == 3 && f.values[2] != "black") Bad(f.name, "the third value can only be \"black\"");
    // The last argument is true when "black" was not given: contour:1,100 passes true and
    // contour:1,100,black passes false.
    conv->SetupContour(s.shape, s.useDistance, sigma, percent, f.values.size() < 3);
  }
  return IntoNew(conv);
}

TCliStep GeometryStep(const TFilterArg& f) {
  // None of the geometry filters take flags.
  NoFlags(f);
  if (f.name == "rotate") {
    ExpectValues(f, 1, 2, "ANGLE[,noresize]");
    const Extended angle = Number(f, 0, -3600, 3600, "ANGLE");
    if (f.values.size() == 2 && f.values[1] != "noresize") Bad(f.name, "the second value can only be \"noresize\"");
    const bool resize = f.values.size() < 2;
    return [angle, resize](TCliJob&, TPixelGraphic& image) {
      TPixelGraphic result;
      // The result is given the source's size and 24-bit colour before Rotate draws into it.
      result.SetSize(image.Width(), image.Height(), cr24Bit);
      result.Rotate(resize, image, angle);
      ReplaceImage(image, result);
    };
  }
  if (f.name == "mirror-h" || f.name == "mirror-v") {
    ExpectValues(f, 0, 0, "no values");
    const bool horizontal = f.name == "mirror-h";
    return [horizontal](TCliJob&, TPixelGraphic& image) {
      if (horizontal)
        image.MirrorHorizontal();
      else
        image.MirrorVertical();
    };
  }
  // border
  ExpectValues(f, 2, 3, "WIDTH,RRGGBB[,ellipse]");
  const int width = Whole(f, 0, 0, 1 << 20, "WIDTH");
  const std::string& hex = f.values[1];
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(hex.c_str(), &end, 16);
  if (hex.size() != 6 || *end != '\0' || hex[0] == '-' || hex[0] == '+')
    Bad(f.name, "colour must be six hex digits RRGGBB, got \"" + hex + "\"");
  if (f.values.size() == 3 && f.values[2] != "ellipse") Bad(f.name, "the third value can only be \"ellipse\"");
  const bool ellipse = f.values.size() == 3;
  // Splits the number into its three bytes. Example: 336699 gives 51, 102 and 153.
  const TRGB colour = RGBOf((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return [width, colour, ellipse](TCliJob&, TPixelGraphic& image) {
    TPixelGraphic result;
    result.SetSize(image.Width(), image.Height(), cr24Bit);
    result.Border(ellipse, width, image, colour);
    ReplaceImage(image, result);
  };
}

TCliStep EffectStep(const TFilterArg& f) {
  NoFlags(f);
  const std::string& n = f.name;
  if (n == "fisheye") {
    ExpectValues(f, 0, 1, "[K]");
    const Extended k = f.values.empty() ? 1.0 : Number(f, 0, 0.01, 100, "K");
    return [k](TCliJob&, TPixelGraphic& image) { ApplyFisheye(image, k); };
  }
  if (n == "swirl") {
    ExpectValues(f, 0, 1, "[N]");
    const int amount = f.values.empty() ? 100 : Whole(f, 0, -1000000, 1000000, "N");
    // N is parsed first and then refused when it is zero, so -1000000..1000000 minus 0 is the
    // accepted set.
    if (amount == 0) Bad(n, "N must not be 0");
    return [amount](TCliJob&, TPixelGraphic& image) { ApplySwirl(image, amount); };
  }
  if (n == "spray" || n == "noise-mono" || n == "noise-color") {
    ExpectValues(f, 1, 1, "A");
    const int a = Whole(f, 0, 0, 100, "A");
    // These steps draw from job.random when they run, so the output depends on --seed and on how
    // many random numbers earlier steps used.
    if (n == "spray") return [a](TCliJob& j, TPixelGraphic& image) { ApplySprayPaint(image, a, j.random); };
    if (n == "noise-mono") return [a](TCliJob& j, TPixelGraphic& image) { ApplyMonoNoise(image, a, j.random); };
    return [a](TCliJob& j, TPixelGraphic& image) { ApplyColorNoise(image, a, j.random); };
  }
  if (n == "mosaic") {
    ExpectValues(f, 1, 1, "N");
    const int size = Whole(f, 0, 0, 1 << 20, "N");
    return [size](TCliJob&, TPixelGraphic& image) { ApplyMosaic(image, size, size); };
  }
  if (n == "redeye") {
    ExpectValues(f, 4, 5, "X,Y,W,H[,P]");
    const int x = Whole(f, 0, 0, 1 << 30, "X"), y = Whole(f, 1, 0, 1 << 30, "Y");
    const int w = Whole(f, 2, 1, 1 << 30, "W"), h = Whole(f, 3, 1, 1 << 30, "H");
    // P is 0 when the fifth value is left out.
    const int p = f.values.size() == 5 ? Whole(f, 4, -50, 80, "P") : 0;
    return [x, y, w, h, p](TCliJob&, TPixelGraphic& image) {
      // The region can only be checked when the step runs, because the image size is unknown while
      // parsing. x + w can reach 2^31, which is above the int maximum, so the sum is taken as
      // long.
      if (static_cast<long>(x) + w > image.Width() || static_cast<long>(y) + h > image.Height())
        throw std::runtime_error("--filter redeye: the region " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                                 std::to_string(x) + "," + std::to_string(y) + " does not lie inside the " +
                                 std::to_string(image.Width()) + "x" + std::to_string(image.Height()) + " image");
      TPixelGraphic region;
      region.SetSize(w, h, cr24Bit);
      // Only the region is copied out, treated and copied back, so ApplyRedEye never sees the rest
      // of the picture.
      region.CopyRect(0, 0, image, x, y, w, h);
      ApplyRedEye(region, p);
      image.CopyRect(x, y, region, 0, 0, w, h);
    };
  }
  if (n == "radial") {
    ExpectValues(f, 4, 4, "A,B,C,D");
    double c[4];
    // Each value is named A to D by its index for messages; any finite number within ±1e300
    // passes.
    for (std::size_t i = 0; i < 4; ++i) c[i] = Number(f, i, -1e300, 1e300, std::string(1, static_cast<char>('A' + i)));
    return [c](TCliJob&, TPixelGraphic& image) {
      TPixelGraphic result;
      ApplyRadialAdjustment(image, result, c[0], c[1], c[2], c[3]);
      ReplaceImage(image, result);
    };
  }
  // Every remaining effect takes no values.
  ExpectValues(f, 0, 0, "no values");
  if (n == "emboss") return [](TCliJob&, TPixelGraphic& image) { ApplyEmboss(image); };
  using TMake = void (*)(TPixelGraphic&, TPixelGraphic&);
  // Any name that reaches this line and is not pencil or posterize is bevel, since FilterStep
  // sends only the listed names here.
  const TMake make = n == "pencil" ? MakePencilDrawing : n == "posterize" ? MakePosterized : Make3DBevel;
  return [make](TCliJob&, TPixelGraphic& image) {
    TPixelGraphic result;
    make(image, result);
    ReplaceImage(image, result);
  };
}

TCliStep FilterStep(const std::string& arg) {
  // Each branch checks every argument now and returns a step to run later. A bad --filter
  // therefore fails while the options are parsed.
  const TFilterArg f = SplitFilterArg(arg);
  const std::string& n = f.name;
  if (n == "gray") {
    ExpectValues(f, 0, 0, "gray or gray:plain");
    auto gray = std::make_shared<TGrayScaleFilter>();
    for (const std::string& flag : f.flags) {
      if (flag != "plain") Bad(n, "unknown option \"" + flag + "\" (plain)");
      // Each plain flag turns off RGB weighting, so repeating it changes nothing.
      gray->RGBWeighting = false;
    }
    return InPlace(gray);
  }
  if (n == "negative") {
    ExpectValues(f, 0, 0, "no values");
    NoFlags(f);
    return InPlace(std::make_shared<TNegativeFilter>());
  }
  if (n == "rgb") return ThreeTables(f, std::make_shared<TRGBFilter>(), "R,G,B", false);
  if (n == "cmy") return ThreeTables(f, std::make_shared<TCMYFilter>(), "C,M,Y", false);
  if (n == "ycbcr") return ThreeTables(f, std::make_shared<TYCbCrFilter>(), "Y,CB,CR", false);
  if (n == "hls") return ThreeTables(f, std::make_shared<THLSFilter>(), "H,L,S", true);
  if (n == "hsv") return ThreeTables(f, std::make_shared<THSVFilter>(), "H,S,V", true);
  if (n == "bcg") {
    ExpectValues(f, 3, 4, "BRIGHTNESS,CONTRAST,GAMMA[,y]");
    NoFlags(f);
    auto bcg = std::make_shared<TBCGFilter>();
    bcg->Brightness = Whole(f, 0, -100, 100, "BRIGHTNESS");
    bcg->Contrast = Number(f, 1, 0.2, 5, "CONTRAST");
    bcg->Gamma = Number(f, 2, 0.2, 5, "GAMMA");
    if (f.values.size() == 4 && f.values[3] != "y") Bad(n, "the fourth value can only be \"y\"");
    // Any fourth value has already been checked to be y, so having four values means UseY is on.
    bcg->UseY = f.values.size() == 4;
    return InPlace(bcg);
  }
  if (n == "sharpen" || n == "detail" || n == "smooth" || n == "contour" || n == "blur" || n == "autosharpen")
    return ConvStep(f);
  if (n == "rotate" || n == "mirror-h" || n == "mirror-v" || n == "border") return GeometryStep(f);
  if (n == "fisheye" || n == "swirl" || n == "emboss" || n == "spray" || n == "noise-mono" || n == "noise-color" ||
      n == "mosaic" || n == "pencil" || n == "posterize" || n == "bevel" || n == "redeye" || n == "radial")
    return EffectStep(f);
  throw TCliUsageError("--filter: unknown filter \"" + n +
                       "\"; the filters are autosharpen, bcg, bevel, blur, border, cmy, contour, detail, emboss, "
                       "fisheye, gray, hls, hsv, mirror-h, mirror-v, mosaic, negative, noise-color, noise-mono, "
                       "pencil, posterize, radial, redeye, rgb, rotate, sharpen, smooth, spray, swirl, ycbcr");
}

// Each --filter appends one step to job.steps, the same list --resize appends to. Filters and
// resizes therefore run together in command-line order.
const TCliOptionRegistration kFilterOptions({
    {"--filter", "NAME[:PARAMS]",
     "apply a filter or effect; repeatable, applied in order. NAME:\n"
     "gray[:plain], negative;\n"
     "rgb:R,G,B, cmy:C,M,Y, ycbcr:Y,CB,CR (percent -100..100);\n"
     "hls:H,L,S, hsv:H,S,V (H in degrees -180..180, the others -100..100);\n"
     "bcg:BRIGHTNESS,CONTRAST,GAMMA[,y] (brightness -100..100, contrast and gamma 0.2..5);\n"
     "sharpen|detail|smooth:SIGMA,PERCENT, contour:SIGMA,PERCENT[,black] (sigma 0.1..10, percent 1..1000; "
     "these four take :shape=gauss|tent|rect and :square);\n"
     "blur:RADIUS,PERCENT (radius 0..49, percent 1..1000), autosharpen;\n"
     "rotate:ANGLE[,noresize] (degrees -3600..3600), mirror-h, mirror-v;\n"
     "border:WIDTH,RRGGBB[,ellipse] (width 0..1048576);\n"
     "fisheye[:K] (0.01..100, default 1), swirl[:N] (a whole number but 0, default 100);\n"
     "spray:A, noise-mono:A, noise-color:A (0..100), mosaic:N (0..1048576);\n"
     "emboss, pencil, posterize, bevel;\n"
     "redeye:X,Y,W,H[,P] (a region inside the picture, P -50..80), radial:A,B,C,D (any numbers)",
     kCmdConvert, [](TCliJob& job, const std::string& arg) { job.steps.push_back(FilterStep(arg)); }},
    {"--seed", "N", "start of the random numbers of spray and noise, 0..2147483647, so runs repeat (every file starts with it)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       // The seed is range-checked as an int, then widened to 64 bits for job.random.
       job.random.Seed(static_cast<std::uint64_t>(ParseCliInt("--seed", arg, 0, 2147483647)));
     }},
});

}  // namespace
