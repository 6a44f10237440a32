#!/usr/bin/env python3
"""Converts a Llama-architecture model in safetensors form to one F16 GGUF file, without torch.

llama.cpp's own converter reads weights through torch, and PyPI's torch brings CUDA libraries of
several gigabytes; for the models the coach ships (Llama architecture, a byte-level BPE tokenizer
in tokenizer.json) the conversion is a re-layout that numpy does. This writes what that converter
writes for such a model — the same keys, tokens, merges and tensors (Q/K rows permuted the way
llama.cpp expects) — through llama.cpp's own GGUF writer (gguf-py from the engine's sources). A
model outside that family is refused with a reason, so the caller can use the full converter.

  convert_llama.py MODEL_DIR OUT.gguf [--name NAME] [--license ID]
"""
import argparse
import json
import struct
import sys
from pathlib import Path

import numpy as np

import gguf

SUPPORTED_ARCHITECTURES = ("LlamaForCausalLM",)


class Unsupported(Exception):
    """The model is outside what this converter knows; the message says why."""


def pre_tokenizer_name(tokenizer):
    """llama.cpp's name for the tokenizer's pre-tokenizer, from its declared structure.

    llama.cpp's converter identifies it by hashing the tokens of a probe text; without the
    tokenizers runtime the declared steps tell the same for the family we convert: digits split
    one by one, then GPT-2's byte-level split.
    """
    pre = tokenizer.get("pre_tokenizer") or {}
    steps = pre.get("pretokenizers", []) if pre.get("type") == "Sequence" else [pre]
    kinds = [(s.get("type"), s.get("individual_digits")) for s in steps]
    if kinds == [("Digits", True), ("ByteLevel", None)]:
        return "smollm"
    raise Unsupported(f"unknown pre-tokenizer {json.dumps(pre)[:200]}")


def looks_special(token):
    return token.startswith("<|") and token.endswith("|>") or token in ("<pad>", "<mask>")


def vocabulary(model_dir, vocab_size):
    tokenizer = json.loads((model_dir / "tokenizer.json").read_text(encoding="utf-8"))
    model = tokenizer.get("model", {})
    if model.get("type") != "BPE" or not model.get("vocab"):
        raise Unsupported("the tokenizer is not a byte-level BPE vocabulary")
    by_id = {i: t for t, i in model["vocab"].items()}
    added = {a["id"]: a for a in tokenizer.get("added_tokens", [])}
    for i, a in added.items():
        by_id[i] = a["content"]
    if max(by_id) >= vocab_size:
        raise Unsupported(f"token id {max(by_id)} beyond the model's vocabulary of {vocab_size}")
    tokens, types = [], []
    for i in range(vocab_size):
        if i not in by_id:
            tokens.append(f"[PAD{i}]")
            types.append(gguf.TokenType.UNUSED)
            continue
        token = by_id[i]
        tokens.append(token)
        if i in added:
            special = added[i].get("special") or looks_special(token)
            types.append(gguf.TokenType.CONTROL if special else gguf.TokenType.USER_DEFINED)
        else:
            types.append(gguf.TokenType.NORMAL)
    return tokens, types, pre_tokenizer_name(tokenizer)


def safetensors_files(model_dir):
    index = model_dir / "model.safetensors.index.json"
    if index.is_file():
        names = sorted(set(json.loads(index.read_text())["weight_map"].values()))
        return [model_dir / n for n in names]
    return [model_dir / "model.safetensors"]


def read_tensors(path):
    """Yields (name, float32 or float16 array) from one safetensors file, memory-mapped."""
    data = np.memmap(path, dtype=np.uint8, mode="r")
    (header_len,) = struct.unpack("<Q", bytes(data[:8]))
    header = json.loads(bytes(data[8:8 + header_len]))
    base = 8 + header_len
    for name, meta in header.items():
        if name == "__metadata__":
            continue
        start, end = meta["data_offsets"]
        raw = data[base + start:base + end]
        shape = meta["shape"]
        if meta["dtype"] == "BF16":
            # bfloat16 is the top half of a float32.
            array = (raw.view(np.uint16).astype(np.uint32) << 16).view(np.float32)
        elif meta["dtype"] == "F16":
            array = raw.view(np.float16)
        elif meta["dtype"] == "F32":
            array = raw.view(np.float32)
        else:
            raise Unsupported(f"tensor {name} has type {meta['dtype']}")
        yield name, array.reshape(shape)


def permute_rows(weights, n_head):
    """Interleaves the rotary halves of each head's rows the way llama.cpp's kernels read them."""
    return (weights.reshape(n_head, 2, weights.shape[0] // n_head // 2, *weights.shape[1:])
            .swapaxes(1, 2).reshape(weights.shape))


def convert(model_dir, out, name, licence):
    config = json.loads((model_dir / "config.json").read_text())
    arch = (config.get("architectures") or ["?"])[0]
    if arch not in SUPPORTED_ARCHITECTURES:
        raise Unsupported(f"architecture {arch}")
    if config.get("rope_scaling") or config.get("num_local_experts"):
        raise Unsupported("rope scaling or experts")
    n_layers = config["num_hidden_layers"]
    n_head = config["num_attention_heads"]
    n_head_kv = config.get("num_key_value_heads", n_head)
    vocab_size = config["vocab_size"]
    tokens, types, pre = vocabulary(model_dir, vocab_size)

    writer = gguf.GGUFWriter(path=None, arch=gguf.MODEL_ARCH_NAMES[gguf.MODEL_ARCH.LLAMA])
    names = gguf.get_tensor_name_map(gguf.MODEL_ARCH.LLAMA, n_layers)
    for hf_name, array in (t for f in safetensors_files(model_dir) for t in read_tensors(f)):
        if hf_name.endswith(".rotary_emb.inv_freq"):
            continue
        if hf_name.endswith("q_proj.weight"):
            array = permute_rows(array, n_head)
        elif hf_name.endswith("k_proj.weight"):
            array = permute_rows(array, n_head_kv)
        new_name = names.get_name(hf_name, try_suffixes=(".weight", ".bias"))
        if new_name is None:
            raise Unsupported(f"tensor {hf_name} has no llama.cpp name")
        if array.ndim <= 1 or new_name.endswith("_norm.weight"):
            writer.add_tensor(new_name, np.ascontiguousarray(array, dtype=np.float32))
        else:
            writer.add_tensor(new_name, np.ascontiguousarray(array, dtype=np.float16))

    writer.add_type(gguf.GGUFType.MODEL)
    writer.add_name(name or model_dir.name)
    if licence:
        writer.add_license(licence)
    writer.add_block_count(n_layers)
    writer.add_context_length(config["max_position_embeddings"])
    writer.add_embedding_length(config["hidden_size"])
    writer.add_feed_forward_length(config["intermediate_size"])
    writer.add_head_count(n_head)
    writer.add_head_count_kv(n_head_kv)
    if "rope_theta" in config:
        writer.add_rope_freq_base(config["rope_theta"])
    writer.add_layer_norm_rms_eps(config["rms_norm_eps"])
    head_dim = config.get("head_dim", config["hidden_size"] // n_head)
    writer.add_key_length(head_dim)
    writer.add_value_length(head_dim)
    writer.add_file_type(gguf.LlamaFileType.MOSTLY_F16)
    writer.add_vocab_size(vocab_size)
    writer.add_rope_dimension_count(head_dim)
    writer.add_quantization_version(gguf.GGML_QUANT_VERSION)

    writer.add_tokenizer_model("gpt2")
    writer.add_tokenizer_pre(pre)
    writer.add_token_list(tokens)
    writer.add_token_types(types)
    gguf.SpecialVocab(model_dir, load_merges=True).add_to_gguf(writer)
    tokenizer_config = model_dir / "tokenizer_config.json"
    if tokenizer_config.is_file():
        settings = json.loads(tokenizer_config.read_text(encoding="utf-8"))
        if "add_prefix_space" in settings:
            writer.add_add_space_prefix(settings["add_prefix_space"])
    if vocab_size == 49152:
        # As llama.cpp's converter does for this vocabulary size: the chat template writes the
        # start token itself.
        writer.add_add_bos_token(False)

    writer.write_header_to_file(path=out)
    writer.write_kv_data_to_file()
    writer.write_tensors_to_file(progress=True)
    writer.close()


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("model_dir", type=Path)
    p.add_argument("out", type=Path)
    p.add_argument("--name")
    p.add_argument("--license")
    a = p.parse_args()
    try:
        convert(a.model_dir, a.out, a.name, a.license)
    except Unsupported as e:
        print(f"convert_llama: not a model this converter knows: {e}", file=sys.stderr)
        sys.exit(3)


if __name__ == "__main__":
    main()
