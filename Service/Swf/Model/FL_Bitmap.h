#pragma once

// Bitmap characters of a movie (JPEG with or without an alpha plane, and the
// lossless kinds kept as read) and the owned byte block sound data use too.

#include <cstdint>
#include <memory>
#include <vector>

class flaDump;
class flaMovie;
class flaRead;

class flaBuffer
{
public:
    flaBuffer() = default;
    flaBuffer(const flaBuffer& other) { *this = other; }
    flaBuffer& operator=(const flaBuffer& other);
    ~flaBuffer() = default;

    // Takes over `data` (new[]-allocated).
    void SetData(unsigned char* data, unsigned length);
    void Assign(const void* data, unsigned length);
    // The rest of the current tag, in a block of at least `size` bytes (the
    // bytes beyond the tag's data are zero). The size is bounded by the
    // caller against the tag.
    void Read(flaRead& reader, unsigned size);

    const unsigned char* GetData() const { return m_data.get(); }
    unsigned char* GetData() { return m_data.get(); }
    unsigned GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }

    unsigned m_sampleCount = 0;
    unsigned m_seek = 0;

private:
    std::unique_ptr<unsigned char[]> m_data;
    unsigned m_length = 0;
};

class flaBitsBase
{
public:
    int m_id = -1;
    int m_costCode = 0;
};

class flaBitsJpegBase : public flaBitsBase
{
public:
    struct JPEGData
    {
        int length = 0;
        bool owned = false;
        const unsigned char* data = nullptr;
        const unsigned char* alpha = nullptr;
        int alphaLength = 0;
        ~JPEGData()
        {
            if (owned)
                delete[] data;
        }
    };

    virtual ~flaBitsJpegBase();
    virtual void DumpInFile(flaDump& writer) const = 0;
    // A complete JPEG stream (and alpha plane); false when the data cannot
    // hold one.
    virtual bool InitJpegData(JPEGData& out) const = 0;

    // The character id, then the rest of the tag.
    int ReadFromFile(flaRead& reader);
    void SetData(std::vector<unsigned char> data) { m_data = std::move(data); }
    const std::vector<unsigned char>& GetData() const { return m_data; }

protected:
    int DumpInFileBase(flaDump& writer, unsigned short header) const;
    std::vector<unsigned char> m_data;
};

// DefineBits: JPEG data whose tables are the movie's JPEGTables.
class flaBitsJpeg : public flaBitsJpegBase
{
public:
    explicit flaBitsJpeg(const flaMovie* movie) : m_movie(movie) {}
    void DumpInFile(flaDump& writer) const override;
    bool InitJpegData(JPEGData& out) const override;

private:
    const flaMovie* m_movie;
};

// DefineBitsJPEG2: a complete JPEG stream.
class flaBitsJpeg2 : public flaBitsJpegBase
{
public:
    void DumpInFile(flaDump& writer) const override;
    bool InitJpegData(JPEGData& out) const override;
};

// DefineBitsJPEG3: a JPEG stream and its zlib-compressed alpha plane.
class flaBitsJpeg3 : public flaBitsJpegBase
{
public:
    // Builds the data from a JPEG stream and one alpha byte a pixel.
    void SetImage(const std::vector<unsigned char>& jpeg, const std::vector<unsigned char>& alpha);
    void DumpInFile(flaDump& writer) const override;
    bool InitJpegData(JPEGData& out) const override;
};

class flaJPEGContainer : public std::vector<std::unique_ptr<flaBitsJpegBase>>
{
public:
    const flaBitsJpegBase* Find(unsigned id) const;
};

class flaBitsLossless
{
public:
    virtual ~flaBitsLossless();
    int ReadFromFile(flaRead& reader);
    virtual int DumpInFile(flaDump& writer) const { return DumpWithHeader(writer, 0x053F); }

    int m_id = -1;
    int m_costCode = 0;
    int m_format = 5;
    int m_width = 0;
    int m_height = 0;
    int m_colorCount = 1;
    std::vector<unsigned char> m_data;

protected:
    int DumpWithHeader(flaDump& writer, unsigned short header) const;
};

class flaBitsLossless2 : public flaBitsLossless
{
public:
    int DumpInFile(flaDump& writer) const override { return DumpWithHeader(writer, 0x093F); }
};
