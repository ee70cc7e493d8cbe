# Writes the game's sounds for the web build's download: the long ones (the
# music) as IMA ADPCM WAV files, 4 bits a sample, a quarter of 16-bit PCM
# (SDL reads them as it reads PCM); the short effects as they are, since
# ADPCM's noise shows on their sharp edges and they weigh little. Each block starts from an exact sample, and a fact chunk
# holds the true length (the page sets SDL_WAVE_FACT_CHUNK=truncate), so
# the padding of the last block is never played and a loop stays seamless.
#   python3 web/pack_sounds.py IN_DIR OUT_DIR
import audioop
import os
import shutil
import struct
import sys
import wave

BLOCK = 512                              # bytes a block, mono
PER_BLOCK = (BLOCK - 4) * 2 + 1          # samples a block
LONG = 3                                 # seconds from which a sound is packed


def encode(path, out):
    with wave.open(path, 'rb') as w:
        rate = w.getframerate()
        if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getnframes() < LONG * rate:
            shutil.copyfile(path, out)
            return
        pcm = w.readframes(w.getnframes())
    samples = len(pcm) // 2
    blocks = max(1, -(-samples // PER_BLOCK))
    pcm += b'\0' * (blocks * PER_BLOCK * 2 - len(pcm))
    data = bytearray()
    index = 0
    for b in range(blocks):
        chunk = pcm[b * PER_BLOCK * 2:(b + 1) * PER_BLOCK * 2]
        first = struct.unpack('<h', chunk[:2])[0]
        # The block's header: its first sample, and the step index its
        # other samples start from.
        data += struct.pack('<hBB', first, index, 0)
        coded, (_, index) = audioop.lin2adpcm(chunk[2:], 2, (first, index))
        # The file's order is low nibble first.
        data += bytes(((c << 4) & 0xF0) | (c >> 4) for c in coded)
    fmt = struct.pack('<HHIIHHHH', 0x11, 1, rate, rate * BLOCK // PER_BLOCK, BLOCK, 4, 2, PER_BLOCK)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt
    body += b'fact' + struct.pack('<II', 4, samples)
    body += b'data' + struct.pack('<I', len(data)) + bytes(data)
    with open(out, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


def main():
    src, dst = sys.argv[1], sys.argv[2]
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        if name.endswith('.wav'):
            encode(os.path.join(src, name), os.path.join(dst, name))


if __name__ == '__main__':
    main()
