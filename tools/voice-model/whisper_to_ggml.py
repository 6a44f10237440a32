#!/usr/bin/env python3
"""Writes a Whisper model published on the hub (config.json, vocab.json, model.safetensors) as the
single ggml file whisper.cpp loads. Only numpy is needed: the safetensors file is read directly
and the mel filter bank is computed here, so neither torch nor the reference repository is pulled
in. Usage: whisper_to_ggml.py MODEL_DIR OUT_FILE"""
import json
import struct
import sys
from pathlib import Path

import numpy as np

# Hugging Face tensor names -> the names whisper.cpp looks up.
RENAMES = {
    "self_attn.k_proj": "attn.key",
    "self_attn.q_proj": "attn.query",
    "self_attn.v_proj": "attn.value",
    "self_attn.out_proj": "attn.out",
    "self_attn_layer_norm": "attn_ln",
    "encoder_attn.q_proj": "cross_attn.query",
    "encoder_attn.k_proj": "cross_attn.key",
    "encoder_attn.v_proj": "cross_attn.value",
    "encoder_attn.out_proj": "cross_attn.out",
    "encoder_attn_layer_norm": "cross_attn_ln",
    "fc1": "mlp.0",
    "fc2": "mlp.2",
    "final_layer_norm": "mlp_ln",
}
TOP_RENAMES = {
    "encoder.layer_norm.bias": "encoder.ln_post.bias",
    "encoder.layer_norm.weight": "encoder.ln_post.weight",
    "encoder.embed_positions.weight": "encoder.positional_embedding",
    "decoder.layer_norm.bias": "decoder.ln.bias",
    "decoder.layer_norm.weight": "decoder.ln.weight",
    "decoder.embed_positions.weight": "decoder.positional_embedding",
    "decoder.embed_tokens.weight": "decoder.token_embedding.weight",
}
# Kept in f32 because whisper.cpp reads them as such.
F32_NAMES = {"encoder.conv1.bias", "encoder.conv2.bias", "encoder.positional_embedding",
             "decoder.positional_embedding"}


def read_safetensors(path):
    with open(path, "rb") as f:
        n = struct.unpack("<Q", f.read(8))[0]
        header = json.loads(f.read(n))
        base = 8 + n
    raw = np.memmap(path, dtype=np.uint8, mode="r")
    dtypes = {"F32": np.float32, "F16": np.float16}
    out = {}
    for name, info in header.items():
        if name == "__metadata__":
            continue
        if info["dtype"] not in dtypes:
            raise SystemExit(f"whisper_to_ggml: {name} has unsupported dtype {info['dtype']}")
        a, b = info["data_offsets"]
        out[name] = np.frombuffer(raw[base + a:base + b], dtype=dtypes[info["dtype"]]).reshape(
            info["shape"])
    return out


def mel_filters(sr, n_fft, n_mels):
    """Slaney-style mel filter bank with area normalisation, as Whisper was trained with."""
    def hz_to_mel(f):
        f = np.asanyarray(f, dtype=np.float64)
        mels = f / (200.0 / 3)
        min_log_hz, min_log_mel, logstep = 1000.0, 1000.0 / (200.0 / 3), np.log(6.4) / 27.0
        return np.where(f >= min_log_hz, min_log_mel + np.log(np.maximum(f, 1e-10) / min_log_hz) / logstep, mels)

    def mel_to_hz(m):
        m = np.asanyarray(m, dtype=np.float64)
        freqs = (200.0 / 3) * m
        min_log_hz, min_log_mel, logstep = 1000.0, 1000.0 / (200.0 / 3), np.log(6.4) / 27.0
        return np.where(m >= min_log_mel, min_log_hz * np.exp(logstep * (m - min_log_mel)), freqs)

    fft_freqs = np.linspace(0, sr / 2, 1 + n_fft // 2)
    mel_pts = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sr / 2.0), n_mels + 2))
    fdiff = np.diff(mel_pts)
    ramps = mel_pts[:, None] - fft_freqs[None, :]
    weights = np.zeros((n_mels, len(fft_freqs)))
    for i in range(n_mels):
        lower = -ramps[i] / fdiff[i]
        upper = ramps[i + 2] / fdiff[i + 1]
        weights[i] = np.maximum(0, np.minimum(lower, upper))
    weights *= (2.0 / (mel_pts[2:n_mels + 2] - mel_pts[:n_mels]))[:, None]
    return weights.astype(np.float32)


def bytes_to_unicode():
    bs = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) + list(
        range(ord("®"), ord("ÿ") + 1))
    cs = bs[:]
    n = 0
    for b in range(256):
        if b not in bs:
            bs.append(b)
            cs.append(256 + n)
            n += 1
    return dict(zip(bs, [chr(c) for c in cs]))


def ggml_name(hf_name):
    parts = hf_name.split(".")
    if parts[0] == "model":
        parts = parts[1:]
    if len(parts) > 2 and parts[1] == "layers":
        parts[1] = "blocks"
        inner = ".".join(parts[3:-1])
        if inner == "encoder_attn.k_proj" and parts[0] == "encoder":
            mapped = "attn.key"
        else:
            mapped = RENAMES[inner]
        return ".".join(parts[:3] + [mapped] + parts[-1:])
    joined = ".".join(parts)
    return TOP_RENAMES.get(joined, joined)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    hp = json.loads((src / "config.json").read_text())
    vocab = json.loads((src / "vocab.json").read_text(encoding="utf8"))
    tensors = read_safetensors(src / "model.safetensors")
    n_mels = hp["num_mel_bins"]
    filters = mel_filters(16000, 400, n_mels)
    max_length = hp.get("max_length") or hp.get("max_target_positions", 448)

    tmp = out.with_name(out.name + ".tmp")
    with open(tmp, "wb") as f:
        f.write(struct.pack("i", 0x67676D6C))
        for v in (hp["vocab_size"], hp["max_source_positions"], hp["d_model"],
                  hp["encoder_attention_heads"], hp["encoder_layers"], int(max_length),
                  hp["d_model"], hp["decoder_attention_heads"], hp["decoder_layers"], n_mels, 1):
            f.write(struct.pack("i", v))
        f.write(struct.pack("ii", *filters.shape))
        f.write(filters.astype("<f4").tobytes())
        decoder = {v: k for k, v in bytes_to_unicode().items()}
        f.write(struct.pack("i", len(vocab)))
        for token, _ in sorted(vocab.items(), key=lambda kv: kv[1]):
            text = bytes(decoder[c] for c in token)
            f.write(struct.pack("i", len(text)))
            f.write(text)
        for hf_name, data in tensors.items():
            if hf_name in ("proj_out.weight",):  # tied to the token embedding
                continue
            name = ggml_name(hf_name)
            data = np.squeeze(data)
            if name in ("encoder.conv1.bias", "encoder.conv2.bias"):
                data = data.reshape(data.shape[0], 1)
            f16 = data.ndim >= 2 and name not in F32_NAMES
            data = data.astype(np.float16 if f16 else np.float32)
            encoded = name.encode()
            f.write(struct.pack("iii", data.ndim, len(encoded), 1 if f16 else 0))
            for i in range(data.ndim):
                f.write(struct.pack("i", data.shape[data.ndim - 1 - i]))
            f.write(encoded)
            f.write(np.ascontiguousarray(data).tobytes())
    tmp.replace(out)


if __name__ == "__main__":
    main()
