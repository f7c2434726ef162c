#pragma once

// The import plug-in interface. A plug-in is a shared object in the
// program's "PlugIns" folder exporting two C functions:
//   SDKImporterInterfaceVersion(), which must answer SDK_INTERFACE_VERSION
//   as this header defines it (the interface is virtual tables, so an
//   object built against another version is not loaded), and
//   SDKImporterInit(SDK_Framework*), in which it registers its importers.
// SDK_EXPORT_IMPORTER_PLUGIN defines the first; the plug-in writes the
// second. The importers stay the plug-in's: the program never deletes
// them. Every call, both ways, happens on the program's GUI thread.

#include "Service/Import/SDK/SDK_Types.h"

#include <vector>

// Raise on any change to a class below.
#define SDK_INTERFACE_VERSION 1

#define SDK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#define SDK_EXPORT_IMPORTER_PLUGIN                                                                                     \
    SDK_PLUGIN_EXPORT int SDKImporterInterfaceVersion() { return SDK_INTERFACE_VERSION; }

class SDK_Framework;

// How the program asks a running importer to stop.
class SDK_CancellableInterface
{
public:
    // False when an import by this importer starts, true when the user
    // cancels it.
    virtual void SetCancelled(bool cancelled) = 0;

protected:
    ~SDK_CancellableInterface() = default;
};

// Receives the vector drawings of one file; the program's.
class SDK_DrawingFactory
{
public:
    // Of int, as a plug-in passes them: any value it sends is one the
    // program can look at and refuse.
    enum StrokeSide : int { eSide0 = 0, eSide1 = 1 };
    enum StrokeStyle : int { eStyle0 = 0, eStyle1, eStyle2, eStyle3, eStyle4 };

    virtual void BeginDrawing() = 0;
    virtual void EndDrawing(const unsigned short* name) = 0;
    virtual bool MultiLayerEnabled() = 0;
    virtual void BeginLayer() = 0;
    virtual void EndLayer(const unsigned short* name) = 0;
    virtual void SetCurrentColor(StrokeSide side, const SDK_ColorID* color) = 0;
    virtual void SetCurrentColor(StrokeSide side, const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix) = 0;
    virtual void SetCurrentColor(StrokeSide side, const SDK_TextureID* texture, const SDK_Matrix2x3& matrix) = 0;
    virtual void SetCurrentStrokeStyle(StrokeStyle style) = 0;
    virtual void SetCurrentStrokeColor(const SDK_ColorID* color) = 0;
    virtual void SetCurrentStrokeWidth(float width) = 0;
    virtual SDK_StrokeID* AddStroke(SDK_LayerID* layer, int count, const int* ends, SDK_Point* points) = 0;
    virtual SDK_StrokeID* copyStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) = 0;
    virtual int getLayerType(SDK_LayerID* layer) = 0;
    virtual void beginOperations() = 0;
    virtual SDK_LayerID* createLayerAbove(int type) = 0;
    virtual void endOperations() = 0;
    virtual SDK_LayerID* getDrawingLayer(int index) = 0;
    virtual int getNumLayer() = 0;
    virtual SDK_StrokeID* getFirstStroke(SDK_LayerID* layer) = 0;
    virtual SDK_StrokeID* getNextStroke(SDK_LayerID* layer, SDK_StrokeID* stroke) = 0;
    virtual SDK_ShaderID* createShaderWith(const SDK_ColorID* color) = 0;
    virtual SDK_ShaderID* createShaderWith(const SDK_GradientID* gradient, const SDK_Matrix2x3& matrix) = 0;
    virtual SDK_ShaderID* createShaderWith(const SDK_TextureID* texture, const SDK_Matrix2x3& matrix) = 0;
    virtual SDK_ShaderID* createEraser() = 0;
    virtual SDK_Framework* GetFramework() = 0;
    virtual double GetModelWidth() = 0;
    virtual double GetRoundingQuantum() = 0;
    virtual bool CancelImport() = 0;
    virtual SDK_ModelBox getModelBox() = 0;
    virtual void changeLineStyle(SDK_StrokeID* stroke, StrokeStyle style) = 0;
    virtual void setShader(SDK_StrokeID* stroke, StrokeSide side, SDK_ShaderID* shader) = 0;
    virtual SDK_ShaderID* getCurrentColor(StrokeSide side) = 0;
    virtual void getStrokeData(SDK_StrokeID* stroke) = 0;
    virtual SDK_StrokeID* InsertStroke(SDK_LayerID* layer) = 0;
    virtual void setCurrentShader(StrokeSide side, SDK_ShaderID* shader) = 0;
    virtual SDK_ShaderID* createClipShader() = 0;
    virtual void clearStrokeData() = 0;
    // True marks the start of a segment.
    virtual void AppendPoint(const SDK_Point& point, bool onCurve) = 0;
    virtual bool closePath() = 0;

protected:
    ~SDK_DrawingFactory() = default;
};

// Receives the bitmaps of one file; the program's. Pixels come row after
// row from the top. The placement holds at least four numbers: offset x,
// offset y, scale x, scale y.
class SDK_BitmapFactory
{
public:
    virtual SDK_Framework* GetFramework() = 0;
    // Lets the program's progress display run; true when the user cancelled.
    virtual bool CancelImport() = 0;
    // `aspect` is the camera's height over its width.
    virtual void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement,
                           bool visible, const SDK_RGBA_Base<unsigned char>* pixels, double aspect) = 0;
    virtual void AddBitmap(const unsigned short* name, int width, int height, std::vector<double> placement,
                           bool visible, const SDK_RGBA_Base<short>* pixels) = 0;
    virtual ~SDK_BitmapFactory() = default;
};

// Reads vector drawings: a negative result is a failure.
class SDK_DrawingImporter : public SDK_CancellableInterface
{
public:
    virtual int Import(const SDK_FileSpec& file, SDK_DrawingFactory& factory) = 0;
    virtual const char* GetFileDescription() = 0;
    virtual int GetNumFileExtensions() = 0;
    // Without the dot; compared with a file's extension ignoring case.
    virtual const char* GetExtension(int index) = 0;

protected:
    ~SDK_DrawingImporter() = default;
};

// Reads layered bitmaps: the number of bitmaps delivered, below 1 a failure.
class SDK_BitmapImporter
{
public:
    // `aspect` is the camera's height over its width.
    virtual int Import(const SDK_FileSpec& file, SDK_BitmapFactory& factory, bool keepLayers, double aspect) = 0;
    virtual const char* GetFileDescription() = 0;
    virtual int GetNumFileExtensions() = 0;
    virtual const char* GetExtension(int index) = 0;
    virtual ~SDK_BitmapImporter() = default;
};

// Registered and kept; the program calls none of its operations yet.
class SDK_MovieImporter
{
public:
    virtual ~SDK_MovieImporter() = default;
};

// Palettes and colours of the project the import works on.
class SDK_PaletteManager
{
public:
    virtual ~SDK_PaletteManager() = default;
    virtual SDK_Palette* FindOrAddPalette(const char* name) = 0;
    virtual SDK_Palette* AddPalette(const char* name) = 0;
    virtual SDK_ColorID* FindOrAddColor(SDK_Palette* palette, const SDK_RGBA_Base<unsigned char>& color) = 0;
    virtual SDK_ColorID* AddColor(SDK_Palette* palette, const SDK_RGBA_Base<unsigned char>& color) = 0;
    virtual SDK_GradientID* FindOrAddGradient(SDK_Palette* palette, const SDK_Gradient& gradient) = 0;
    virtual SDK_GradientID* AddGradient(SDK_Palette* palette, const SDK_Gradient& gradient) = 0;
    virtual SDK_TextureID* AddTexture(SDK_Palette* palette, int width, int height,
                                      const SDK_RGBA_Base<unsigned char>* pixels, bool flag) = 0;
};

// What an importer reports while it reads a file.
class SDK_MessageHandler
{
public:
    enum MessageFlags { eInformation = 0, eWarning = 1, eError = 2 };
    enum UnsupportedFeature {
        eText = 0,
        eEvenOddRuleClipping = 1,
        eEvenOddRuleFilling = 2,
        eSetLineJoinType = 3,
        eSetLineCapStyle = 4,
        eSetLineDash = 5,
        eShadingType = 6,
        eImageMasking = 7,
        eOther = 8
    };

    virtual ~SDK_MessageHandler() = default;
    // Kept with the file's record; not shown.
    virtual void HandleMessage(MessageFlags flags, const unsigned short* text) = 0;
    // Listed in the import report; values above 8 are ignored.
    virtual void HandleUnsupportedFeatureWarning(UnsupportedFeature feature) = 0;
};

// The program's registry of importers and its services.
class SDK_Framework
{
public:
    virtual ~SDK_Framework() = default;
    virtual void RegisterDrawingImporter(SDK_DrawingImporter* importer) = 0;
    virtual void UnregisterDrawingImporter(SDK_DrawingImporter* importer) = 0;
    virtual void RegisterMovieImporter(SDK_MovieImporter* importer) = 0;
    virtual void UnregisterMovieImporter(SDK_MovieImporter* importer) = 0;
    virtual void RegisterBitmapImporter(SDK_BitmapImporter* importer) = 0;
    virtual void UnregisterBitmapImporter(SDK_BitmapImporter* importer) = 0;
    virtual SDK_MessageHandler* GetMessageHandler() = 0;
    // None until the program's palette manager is available.
    virtual SDK_PaletteManager* GetPaletteManager() = 0;
};

// The two entry points' types, as the program looks them up.
extern "C" {
typedef int (*SDK_InterfaceVersionFunc)();
typedef void (*SDK_ImporterInitFunc)(SDK_Framework*);
}
