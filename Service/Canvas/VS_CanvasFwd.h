#pragma once

// Names of the canvas layer for headers that only pass them on.

class VS_Canvas;
class VS_CanvasObj;
class VS_CanvasObjBuilder;
class VS_CanvasObjId;
class VS_CanvasObjManager;
class VS_CanvasTextureObj;
class VS_ColorTransform;
class VS_Font;
class VS_Matrix;
class VS_OptimizedCanvasObj;
class VS_Shader;
class VS_ShaderDrawContext;
class VS_VertexTransform;
struct VS_ColorRef;
struct VS_RGBA;
struct VS_TextureCoord;
struct VS_Vector;
