/*
 * Builds the about window, a plain widget whose five caption labels hold the purpose notice, the
 * version and release date from the version record, a contact line and a rights notice. It has no
 * handlers, so it only shows text.
 */
#include "ui/form2.h"

#include <QLabel>

#include "ui/application_setup.h"
#include "ui/caption_label.h"
#include "ui/twips.h"
#include "version_record.h"

namespace loopwright {

namespace {

// The window's geometry in twips, which ToPixels turns into the pixel rectangle given to
// setGeometry.
constexpr TwipsRect ClientArea{7740, 6900, 6270, 2715};

}  // namespace

Form2::Form2(QWidget* parent) : QWidget(parent) {
  setObjectName("Form2");
  setWindowTitle(QStringLiteral("关于Loopwright"));
  setWindowIcon(ProgramIcon());
  setGeometry(ToPixels(ClientArea));

  Label1 = AddCaptionLabel(
      this, "Label1",
      QStringLiteral("本软件适用于茎环法miRNA逆转录和扩增引物设计，采用通用设计原则，"
                     "简化设计过程。本软件不对设计结果的有效性负责。"),
      {240, 240, 5775, 375}, true);
  Label2 = AddCaptionLabel(this, "Label2", QStringLiteral("软件版本号：V") + ProductVersion,
                           {240, 840, 5775, 255});
  Label3 = AddCaptionLabel(this, "Label3", QStringLiteral("软件释放时间：") + ReleaseDate,
                           {240, 1320, 5775, 255});
  Label4 = AddCaptionLabel(this, "Label4", QStringLiteral("详情请咨询： support@norvale.example"),
                           {240, 1800, 5775, 255});
  Label5 = AddCaptionLabel(this, "Label5", QStringLiteral("本软件著作权归Norvale所有，侵权必究。"),
                           {240, 2280, 5775, 255});
}

}  // namespace loopwright
