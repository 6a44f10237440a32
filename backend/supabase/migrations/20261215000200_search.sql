-- search_teardowns(q, max_results): the verified library's search, with the ranking rules of the
-- local server's search index.
--
-- A title splits into its device ("Samsung Galaxy S21") and the work ("Charging Port
-- Replacement"); the device into family words and model words (words with a digit, and variant
-- words such as "pro" or "lite" that make another device). A guide matches when every device word
-- of the query is in it: a model number exactly, other words also by prefix or with a small typo.
-- A query naming a model number never gets a variant it did not name ("iPhone 15" is not "iPhone
-- 15 Pro"); work words never decide a match, they order the guides of one device. Shorthand
-- ("ps5"), joined words ("airpodspro") and split words ("play station") are read as the library
-- spells them.
--
-- The words of each guide are kept in teardown_search.doc_words, and counted in
-- teardown_search.vocab, by a trigger on teardowns, so a search reads an index instead of
-- re-reading every title. The schema is not exposed by the API; the API roles may read it because
-- the search runs with the caller's rights.

create schema teardown_search;

-- What a word says, from the local server's word tables: filler says nothing about the device,
-- repair names the work, variant names another device of the same family. Other words are
-- brand, family and model words.
create table teardown_search.word_kinds (
  word text collate "C" primary key,
  kind text not null check (kind in ('filler', 'repair', 'variant'))
);

-- Shorthand people type for devices of the library.
create table teardown_search.aliases (
  word text collate "C" primary key,
  expansion text not null
);

-- The server's word tables, written by supabase-seed --search-words; do not edit by hand.
insert into teardown_search.word_kinds (word, kind)
select w, 'variant' from unnest(array[
  'air', 'digital', 'edge', 'elite', 'fe', 'flip', 'fold', 'go', 'lite', 'max', 'mini', 'nano',
  'note', 'oled', 'plus', 'pro', 's', 'se', 'slim', 'tab', 'ultra', 'x', 'xl', 'z']) as w
union all
select w, 'repair' from unnest(array[
  'adhesive', 'antenna', 'assembly', 'back', 'batteries', 'battery', 'board', 'broken', 'button',
  'buttons', 'camera', 'case', 'charger', 'charging', 'chuck', 'clean', 'cleaning', 'connector',
  'cover', 'cracked', 'damage', 'dead', 'digitizer', 'disassembly', 'display', 'drift', 'fan',
  'fans', 'fix', 'fixing', 'frame', 'gasket', 'glass', 'head', 'hinge', 'housing', 'ink', 'install',
  'installation', 'keyboard', 'lcd', 'lens', 'logic', 'memory', 'mic', 'microphone', 'motherboard',
  'motor', 'open', 'opening', 'pad', 'pads', 'paste', 'port', 'power', 'ram', 'removal', 'remove',
  'repair', 'replace', 'replacement', 'replacing', 'screen', 'seal', 'sensor', 'shell', 'shucking',
  'speaker', 'ssd', 'storage', 'swollen', 'teardown', 'thermal', 'thumbstick', 'trackpad',
  'trigger', 'upgrade', 'usb', 'vibration', 'waste', 'water']) as w
union all
select w, 'filler' from unnest(array[
  'a', 'after', 'all', 'an', 'and', 'any', 'are', 'at', 'be', 'been', 'best', 'by', 'can', 'cant',
  'could', 'do', 'does', 'doesnt', 'dont', 'easy', 'for', 'from', 'get', 'got', 'had', 'has',
  'have', 'help', 'how', 'i', 'in', 'is', 'isnt', 'it', 'its', 'just', 'keeps', 'me', 'my', 'need',
  'needs', 'of', 'on', 'or', 'please', 'quick', 'really', 'should', 'some', 'stopped', 'the',
  'this', 'to', 'turn', 'turns', 'off', 'up', 'very', 'want', 'was', 'way', 'were', 'what', 'when',
  'where', 'which', 'why', 'will', 'with', 'wont', 'working', 'would', 'your', 'device', 'diy',
  'edition', 'gen', 'generation', 'guide', 'inch', 'inches', 'model', 'step', 'steps', 'tutorial',
  'version', '5g', '4g', 'lte', 'wifi']) as w;

insert into teardown_search.aliases (word, expansion) values
  ('ps5', 'playstation 5'), ('ps4', 'playstation 4'), ('ps3', 'playstation 3'),
  ('ps2', 'playstation 2'), ('ps1', 'playstation'), ('psx', 'playstation'),
  ('xsx', 'xbox series x'), ('xss', 'xbox series s'), ('xbone', 'xbox one'), ('mbp', 'macbook pro'),
  ('mba', 'macbook air'), ('gameboy', 'game boy'), ('gbc', 'game boy color'),
  ('gba', 'game boy advance'), ('steamdeck', 'steam deck'), ('airpod', 'airpods'),
  ('macbookpro', 'macbook pro'), ('macbookair', 'macbook air'), ('joycon', 'joy con'),
  ('firestick', 'fire tv stick'), ('firetv', 'fire tv'), ('metaquest', 'meta quest'),
  ('applewatch', 'apple watch'), ('harddrive', 'hard drive'), ('hdd', 'hard drive'),
  ('gpu', 'graphics card');
-- End of the server's word tables.

-- The words of each guide with the part they play: family, model, variant, work (the run of
-- work words that ends the title) or keyword (extra words a guide is found by, weighted below
-- the title). A word keeps the part of its first appearance.
create table teardown_search.doc_words (
  -- Kept by the trigger below, which also counts the words in vocab; a foreign key's own
  -- cascade would remove words behind its back.
  teardown_id bigint not null,
  word text collate "C" not null,
  role text not null check (role in ('family', 'model', 'variant', 'work', 'keyword')),
  primary key (teardown_id, word)
);
create index doc_words_word on teardown_search.doc_words (word);

-- Every word of the library with the number of guides that have it.
create table teardown_search.vocab (
  word text collate "C" primary key,
  postings integer not null check (postings >= 0)
);
-- Typo candidates are the library words that share a trigram with the typed word.
create index vocab_trigrams on teardown_search.vocab using gin (extensions.show_trgm(word));

create function teardown_search.word_kind(w text) returns text
language sql stable
set search_path = ''
as $$
  select coalesce((select k.kind from teardown_search.word_kinds k where k.word = w), 'other')
$$;

-- Appends a word: "9th" is "9"; with split_glued, a word of three or more letters glued to a
-- number comes apart ("hero9", "13inch"); short letter parts are model names of their own
-- ("s21", "8t", "1000xm4").
create function teardown_search.append_word(words text[], w text, split_glued boolean)
returns text[]
language plpgsql immutable
set search_path = ''
as $$
declare
  parts text[];
begin
  if w ~ '^[0-9]+(st|nd|rd|th)$' then
    w := substring(w from '^[0-9]+');
  end if;
  if split_glued then
    parts := regexp_match(w, '^([0-9]+)([^0-9]+)$');
    if parts is not null and octet_length(parts[2]) >= 3 then
      return words || parts;
    end if;
    parts := regexp_match(w, '^([^0-9]+)([0-9]+)$');
    if parts is not null and octet_length(parts[1]) >= 3 then
      return words || parts;
    end if;
  end if;
  return words || w;
end
$$;

-- Lower-case words of a device title or a search: letters and digits stay together ("s21",
-- "1000xm4"), a "+" after a word is "plus", a dot between digits stays ("12.9"), an apostrophe
-- inside a word goes ("iphone's"). Letters beyond ASCII are word characters, lower-cased.
create function teardown_search.device_words(text_in text, split_glued boolean) returns text[]
language plpgsql immutable
set search_path = ''
as $$
declare
  words text[] := '{}';
  cur text := '';
  n integer := coalesce(length(text_in), 0);
  ch text;
begin
  for i in 1 .. n loop
    ch := substr(text_in, i, 1);
    if ascii(ch) >= 128 then
      if ch ~ '^[[:alnum:]]$' then
        cur := cur || lower(ch);
      elsif ch = U&'\2019' and cur <> '' then
        null; -- "iphone’s", as with the ASCII apostrophe
      elsif cur <> '' then
        words := teardown_search.append_word(words, cur, split_glued);
        cur := '';
      end if;
      continue;
    end if;
    ch := lower(ch);
    if ch ~ '^[a-z0-9]$' then
      cur := cur || ch;
    elsif ch = '.' and cur ~ '[0-9]$' and substr(text_in, i + 1, 1) ~ '^[0-9]$' then
      cur := cur || ch; -- "12.9"
    elsif ch = '''' and cur <> '' then
      null; -- "iphone's", "won't"
    else
      if cur <> '' then
        words := teardown_search.append_word(words, cur, split_glued);
        cur := '';
        if ch = '+' then
          words := words || 'plus'::text; -- "S8+"
        end if;
      end if;
    end if;
  end loop;
  if cur <> '' then
    words := teardown_search.append_word(words, cur, split_glued);
  end if;
  return words;
end
$$;

-- Replaces shorthand device names word by word ("ps5" -> "playstation 5"), lower-cased; "+" and
-- "." stay, other punctuation becomes a space.
create function teardown_search.expand_aliases(text_in text) returns text
language plpgsql stable
set search_path = ''
as $$
declare
  out_text text := '';
  cur text := '';
  n integer := coalesce(length(text_in), 0);
  ch text;
begin
  for i in 1 .. n + 1 loop
    ch := substr(text_in, i, 1);
    if i <= n then
      if ascii(ch) >= 128 then
        if ch ~ '^[[:alnum:]]$' then
          cur := cur || lower(ch);
          continue;
        end if;
        if ch = U&'\2019' and cur <> '' then
          continue;
        end if;
        ch := ' ';
      else
        ch := lower(ch);
        if ch ~ '^[a-z0-9]$' then
          cur := cur || ch;
          continue;
        end if;
        if ch = '''' and cur <> '' then
          continue; -- "iphone's" is one word
        end if;
        if ch <> '+' and ch <> '.' then
          ch := ' ';
        end if;
      end if;
    end if;
    out_text := out_text
      || coalesce((select a.expansion from teardown_search.aliases a where a.word = cur), cur);
    cur := '';
    if i <= n then
      out_text := out_text || ch;
    end if;
  end loop;
  return out_text;
end
$$;

-- Optimal string alignment distance, or max_distance + 1 once it is certainly larger.
create function teardown_search.edit_distance(a text, b text, max_distance integer)
returns integer
language plpgsql immutable
set search_path = ''
as $$
declare
  n integer := length(a);
  m integer := length(b);
  prev2 integer[];
  prev integer[];
  cur integer[];
  v integer;
  row_min integer;
begin
  if abs(n - m) > max_distance or n > 64 or m > 64 then
    return max_distance + 1;
  end if;
  prev := array(select generate_series(0, m));
  prev2 := prev;
  for i in 1 .. n loop
    cur := array[i];
    row_min := i;
    for j in 1 .. m loop
      v := least(prev[j + 1] + 1, cur[j] + 1,
                 prev[j] + case when substr(a, i, 1) = substr(b, j, 1) then 0 else 1 end);
      if i > 1 and j > 1 and substr(a, i, 1) = substr(b, j - 1, 1)
         and substr(a, i - 1, 1) = substr(b, j, 1) then
        v := least(v, prev2[j - 1] + 1);
      end if;
      cur := cur || v;
      row_min := least(row_min, v);
    end loop;
    if row_min > max_distance then
      return max_distance + 1;
    end if;
    prev2 := prev;
    prev := cur;
  end loop;
  return prev[m + 1];
end
$$;

-- Keeps doc_words equal to the words of each guide's title and keywords.
create function teardown_search.index_teardown() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
declare
  words text[];
  device_end integer;
  kind text;
  role text;
begin
  if tg_op = 'UPDATE' and new.title is not distinct from old.title
     and new.keywords is not distinct from old.keywords and new.id = old.id then
    return null;
  end if;
  -- Word counts are locked in word order, so that two writers of the library never wait on each
  -- other in a circle.
  if tg_op <> 'INSERT' then
    perform 1 from teardown_search.vocab v
    where v.word in (select d.word from teardown_search.doc_words d where d.teardown_id = old.id)
    order by v.word for update;
    with gone as (
      delete from teardown_search.doc_words where teardown_id = old.id returning word
    )
    update teardown_search.vocab v set postings = v.postings - g.n
    from (select gone.word, count(*) as n from gone group by gone.word) g
    where v.word = g.word;
    delete from teardown_search.vocab where postings = 0;
  end if;
  if tg_op = 'DELETE' then
    return null;
  end if;
  words := teardown_search.device_words(new.title, true);
  -- The work is the run of work (and filler) words that ends the title.
  device_end := coalesce(array_length(words, 1), 0);
  while device_end > 0
        and teardown_search.word_kind(words[device_end]) in ('filler', 'repair') loop
    device_end := device_end - 1;
  end loop;
  for i in 1 .. coalesce(array_length(words, 1), 0) loop
    kind := teardown_search.word_kind(words[i]);
    continue when kind = 'filler';
    role := case when i > device_end then 'work'
                 when words[i] ~ '[0-9]' then 'model'
                 when kind = 'variant' then 'variant'
                 else 'family' end;
    insert into teardown_search.doc_words (teardown_id, word, role)
    values (new.id, words[i], role) on conflict do nothing;
  end loop;
  insert into teardown_search.doc_words (teardown_id, word, role)
  select new.id, w, 'keyword'
  from unnest(teardown_search.device_words(new.keywords, true)) with ordinality as k (w, pos)
  where teardown_search.word_kind(w) <> 'filler'
  order by pos
  on conflict do nothing;
  insert into teardown_search.vocab as v (word, postings)
  select d.word, 1 from teardown_search.doc_words d where d.teardown_id = new.id order by d.word
  on conflict (word) do update set postings = v.postings + 1;
  return null;
end
$$;

create trigger teardowns_search_index after insert or update or delete on public.teardowns
  for each row execute function teardown_search.index_teardown();

-- Reads a word the library lacks as two or three of its words ("airpodspro", "galaxys21",
-- "pixel8"), the fewest pieces first; a piece is a library word of two or more characters, or a
-- number. Null when the word is no such run.
create function teardown_search.split_into_words(token text) returns text[]
language plpgsql stable
set search_path = ''
as $$
declare
  n integer := length(token);
  pieces integer[];
  from_at integer[];
  piece text;
  found text[] := '{}';
  e integer;
begin
  if n < 4 or n > 32 then
    return null;
  end if;
  -- pieces[i + 1]: fewest pieces that spell the first i characters; from_at[i + 1]: where the
  -- last of them starts.
  pieces := array_fill(null::integer, array[n + 1]);
  from_at := array_fill(0, array[n + 1]);
  pieces[1] := 0;
  for stop in 1 .. n loop
    for start in 0 .. stop - 1 loop
      continue when pieces[start + 1] is null or pieces[start + 1] + 1 > 3
        or (pieces[stop + 1] is not null and pieces[start + 1] + 1 >= pieces[stop + 1]);
      piece := substr(token, start + 1, stop - start);
      continue when not (piece ~ '^[0-9]+$'
        or (length(piece) >= 2
            and exists (select 1 from teardown_search.vocab v where v.word = piece)));
      pieces[stop + 1] := pieces[start + 1] + 1;
      from_at[stop + 1] := start;
    end loop;
  end loop;
  if pieces[n + 1] is null or pieces[n + 1] < 2 then
    return null;
  end if;
  e := n;
  while e > 0 loop
    found := substr(token, from_at[e + 1] + 1, e - from_at[e + 1]) || found;
    e := from_at[e + 1];
  end loop;
  return found;
end
$$;

-- The device and work words of a search, as the library spells them.
create function teardown_search.query_tokens(q text) returns text[]
language plpgsql stable
set search_path = ''
as $$
declare
  words text[] := '{}';
  tokens text[] := '{}';
  w text;
  pieces text[];
  i integer := 1;
  n integer;
begin
  foreach w in array teardown_search.device_words(teardown_search.expand_aliases(q), false) loop
    continue when octet_length(w) > 64;
    if exists (select 1 from teardown_search.vocab v where v.word = w) then
      words := words || w;
    else
      pieces := teardown_search.split_into_words(w);
      if pieces is not null then
        words := words || pieces;
      else
        words := teardown_search.append_word(words, w, true);
      end if;
    end if;
  end loop;
  -- Join words the library writes as one: "play station", "air pods", "s 21".
  n := coalesce(array_length(words, 1), 0);
  while i <= n and coalesce(array_length(tokens, 1), 0) < 12 loop
    w := words[i];
    if i < n and exists (select 1 from teardown_search.vocab v
                         where v.word = words[i] || words[i + 1]) then
      w := w || words[i + 1];
      i := i + 1;
    end if;
    if teardown_search.word_kind(w) <> 'filler' and not (w = any (tokens)) then
      tokens := tokens || w;
    end if;
    i := i + 1;
  end loop;
  return tokens;
end
$$;

-- The library words a search word matches, with how well: the word itself (1), else for a word
-- of three or more letters without digits the library words it begins (0.85) and, from four
-- letters on, those one edit away (0.8) or, from eight letters on, two edits (0.6). A library
-- word is that word: "ipod" is not a typo of "ipad"; numbers are matched exactly ("13" is not
-- "15").
create function teardown_search.match_token(token text, out word text, out similarity real,
                                            out postings integer)
returns setof record
language plpgsql stable
set search_path = ''
as $$
declare
  max_distance integer := case when octet_length(token) >= 8 then 2 else 1 end;
  -- The trigrams of the word's letters, without the one that holds only its first letter.
  trigrams text[] := array(select t from unnest(extensions.show_trgm(token)) t where t !~ '^  ');
begin
  return query
  select v.word, 1::real, v.postings from teardown_search.vocab v where v.word = token;
  if found or token ~ '[0-9]' or octet_length(token) < 3 then
    return;
  end if;
  return query
  with prefixed as (
    select p.word from (
      select v.word from teardown_search.vocab v
      where v.word >= token and v.word < token || chr(1114111)
      order by v.word limit 48) p
    where starts_with(p.word, token) and p.word !~ '[0-9]'
  ),
  typos as (
    select v.word, teardown_search.edit_distance(token, v.word, max_distance) as distance
    from teardown_search.vocab v
    where octet_length(token) >= 4
      and extensions.show_trgm(v.word) && trigrams
      and length(v.word) between length(token) - max_distance and length(token) + max_distance
      and octet_length(v.word) >= 3 and v.word !~ '[0-9]'
  ),
  matched as (
    select m.word, max(m.similarity) as similarity
    from (select p.word, 0.85::real as similarity from prefixed p
          union all
          select t.word, case t.distance when 1 then 0.8::real else 0.6::real end
          from typos t where t.distance between 1 and max_distance) m
    group by m.word
  )
  select m.word, m.similarity, v.postings
  from matched m join teardown_search.vocab v on v.word = m.word;
end
$$;

create function public.search_teardowns(q text, max_results integer default 8)
returns table (id bigint, title text, difficulty text, score double precision)
language plpgsql stable
security invoker
set search_path = ''
-- Planned once per connection: the plans do not depend on the search's values, and planning
-- them again for every search costs more than running them.
set plan_cache_mode = force_generic_plan
as $$
declare
  tokens text[];
  token_count integer;
  doc_count bigint;
  selective_limit bigint;
  kinds text[] := '{}';
  weights real[] := '{}';
  totals bigint[] := '{}';
  m_token integer[] := '{}';
  m_word text[] := '{}';
  m_sim real[] := '{}';
  names_number boolean := false;
  names_model boolean := false;
  has_hard boolean := false;
  hard_weight real := 0;
  work_weight real := 0;
  candidates bigint[] := '{}';
  found bigint[];
  kind text;
  best_idf real;
  total bigint;
  rec record;
  t integer;
begin
  max_results := least(greatest(coalesce(max_results, 8), 0), 50);
  if q is null or max_results = 0 then
    return;
  end if;
  select count(*) into doc_count from public.teardowns;
  if doc_count = 0 then
    return;
  end if;
  -- The search reads the first 200 bytes, and no letter cut in two.
  q := left(q, 200);
  while octet_length(q) > 200 loop
    q := left(q, length(q) - (octet_length(q) - 199) / 4 - 1);
  end loop;
  tokens := teardown_search.query_tokens(q);
  token_count := coalesce(array_length(tokens, 1), 0);
  -- A number alone names no device: "5" is an iPhone, a Pixel and a PlayStation.
  if token_count = 0 or not exists (select 1 from unnest(tokens) w where w !~ '^[0-9]+$') then
    return;
  end if;

  for t in 1 .. token_count loop
    kind := case when tokens[t] ~ '[0-9]'
                   or teardown_search.word_kind(tokens[t]) = 'variant' then 'model'
                 when teardown_search.word_kind(tokens[t]) = 'repair' then 'work'
                 else 'device' end;
    names_number := names_number or tokens[t] ~ '[0-9]';
    names_model := names_model or kind = 'model';
    has_hard := has_hard or kind <> 'work';
    best_idf := 0;
    total := 0;
    for rec in select m.word, m.similarity, m.postings from teardown_search.match_token(tokens[t]) m
    loop
      m_token := m_token || t;
      m_word := m_word || rec.word;
      m_sim := m_sim || rec.similarity;
      total := total + rec.postings;
      best_idf := greatest(best_idf,
        ln(1.0 + doc_count::double precision / greatest(rec.postings, 1))::real * rec.similarity);
    end loop;
    -- A device word the library does not know names a device it does not have.
    if kind <> 'work' and total = 0 then
      return;
    end if;
    kinds := kinds || kind;
    totals := totals || total;
    weights := weights || case when total = 0 then 0::real
                               else greatest(best_idf, 0.05::real) end;
    if kind = 'work' then
      work_weight := work_weight + weights[t];
    else
      hard_weight := hard_weight + weights[t];
    end if;
  end loop;

  -- Candidates: the guides of the rarest device word (each guide must have every one), or for a
  -- query of work words alone, those of its rarer work words; a common work word
  -- ("replacement") only orders what the rarer ones found.
  selective_limit := greatest(64, doc_count / 8);
  for rec in
    select o.t, o.total from unnest(kinds, totals) with ordinality as o (kind, total, t)
    where o.total > 0
    order by (o.kind = 'work'), o.total, o.t
  loop
    exit when cardinality(candidates) > 0 and rec.total > selective_limit;
    select array_agg(distinct d.teardown_id) into found
    from teardown_search.doc_words d
    where d.word in (select u.w from unnest(m_token, m_word) u (tk, w) where u.tk = rec.t);
    candidates := candidates || coalesce(found, '{}');
    exit when has_hard;
  end loop;

  return query
  with matches as (
    select u.tk, u.w, u.sim from unnest(m_token, m_word, m_sim) u (tk, w, sim)
  ),
  query_words as (
    select o.t, o.kind, o.weight
    from unnest(kinds, weights) with ordinality as o (kind, weight, t)
  ),
  candidate_words as (
    select d.teardown_id, d.word, d.role
    from teardown_search.doc_words d
    where d.teardown_id = any (candidates)
  ),
  -- How well each search word is matched by each guide.
  best as (
    select cw.teardown_id, m.tk,
           max(m.sim * case when cw.role = 'keyword' then 0.7::real else 1::real end) as sim
    from candidate_words cw join matches m on m.w = cw.word
    group by cw.teardown_id, m.tk
  ),
  -- The device words of a guide the search did not name.
  extras as (
    select cw.teardown_id,
           count(*) filter (where cw.role not in ('work', 'keyword')
                            and not exists (select 1 from matches m where m.w = cw.word)) as extra,
           bool_or(cw.role = 'variant'
                   and not exists (select 1 from matches m where m.w = cw.word)) as other_variant
    from candidate_words cw
    group by cw.teardown_id
  ),
  covered as (
    select e.teardown_id, e.extra, e.other_variant,
           bool_and(qw.kind = 'work' or coalesce(b.sim, 0) > 0) as complete,
           coalesce(sum(qw.weight * coalesce(b.sim, 0)) filter (where qw.kind <> 'work'), 0)::real
             as hard_covered,
           coalesce(sum(qw.weight * coalesce(b.sim, 0)) filter (where qw.kind = 'work'), 0)::real
             as work_covered
    from extras e
    cross join query_words qw
    left join best b on b.teardown_id = e.teardown_id and b.tk = qw.t
    group by e.teardown_id, e.extra, e.other_variant
  ),
  ranked as (
    select c.teardown_id, c.extra,
           case when work_weight > 0 then (c.work_covered / work_weight)::double precision
                else 0 end as work,
           c.hard_covered
    from covered c
    -- A search naming a model number wants that device, not a variant it did not name.
    where c.complete and not (names_number and c.other_variant)
  ),
  scored as (
    select r.teardown_id,
           -- Ranked by how well the device words match, then: for a named model, the guides
           -- of exactly that model (fewest device words the search did not name) before the
           -- work words; for a family, the work words first.
           (round((case when has_hard then (r.hard_covered / hard_weight)::double precision
                        else r.work end * 100)::numeric) * 100
            + case when names_model
                   then (9 - least(r.extra, 9)) * 10 + round((r.work * 9)::numeric)
                   else round((r.work * 9)::numeric) * 10 + (9 - least(r.extra, 9)) end
           ) / 10099.0 as rank
    from ranked r
    where has_hard or r.work > 0
  )
  select td.id, td.title, td.difficulty, (round(s.rank * 1000000) / 1000000)::double precision
  from scored s join public.teardowns td on td.id = s.teardown_id
  order by s.rank desc, octet_length(td.title), td.id
  limit max_results;
end
$$;

-- The search runs with the caller's rights: the API roles read the word index, never write it.
grant usage on schema teardown_search to anon, authenticated, service_role;
grant select on all tables in schema teardown_search to anon, authenticated, service_role;
revoke all on function teardown_search.index_teardown() from public;
revoke all on function public.search_teardowns(text, integer) from public;
grant execute on function public.search_teardowns(text, integer)
  to anon, authenticated, service_role;
