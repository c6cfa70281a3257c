/*
 * Fills a TypeRegistry with the UI layer's enums and component types, then has SpriteAtlas put the
 * built-in pictures among the assets. The enums are registered with a text name for each value,
 * and the types under the name of their class. Everything goes into the registry passed in, while
 * the sprites go to the shared asset store.
 */
#include "engine/data/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"

namespace sb {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.RegisterEnum<CanvasMode>({{"ScreenSpace", CanvasMode::ScreenSpace}, {"WorldSpace", CanvasMode::WorldSpace}});
  registry.RegisterEnum<ImageType>({{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  registry.RegisterEnum<FillMethod>(
      {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}});
  registry.RegisterEnum<TextAlign>({{"UpperLeft", TextAlign::UpperLeft},
                                    {"UpperCenter", TextAlign::UpperCenter},
                                    {"UpperRight", TextAlign::UpperRight},
                                    {"MiddleLeft", TextAlign::MiddleLeft},
                                    {"MiddleCenter", TextAlign::MiddleCenter},
                                    {"MiddleRight", TextAlign::MiddleRight},
                                    {"LowerLeft", TextAlign::LowerLeft},
                                    {"LowerCenter", TextAlign::LowerCenter},
                                    {"LowerRight", TextAlign::LowerRight}});
  // Sprite is an asset rather than a component, yet it is registered here beside the components.
  registry.Add<Sprite>("Sprite");
  registry.Add<Canvas>("Canvas").OnePerObject();
  registry.Add<Graphic>("Graphic").OnePerObject();
  // Image and Label pass Graphic as a second type argument, and Graphic's own entry is made above
  // them.
  registry.Add<Image, Graphic>("Image");
  registry.Add<Label, Graphic>("Label");
  registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  registry.Add<Slider>("Slider");
  // The procedural sprites are assets that content files name by path.
  SpriteAtlas::Install();
}

}  // namespace sb
