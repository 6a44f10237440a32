-- What a hosted project already has before its migrations run, for a bare PostgreSQL cluster:
-- the API roles, the auth schema with its users table, and the helpers that read the caller from
-- the request's JWT claims the way the platform's API gateway hands them to the database.

do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'authenticated') then
    create role authenticated nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'service_role') then
    create role service_role nologin noinherit bypassrls;
  end if;
end
$$;

create schema auth;
grant usage on schema auth to anon, authenticated, service_role;

create table auth.users (
  id uuid primary key,
  email text unique,
  raw_user_meta_data jsonb not null default '{}',
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

-- The request's claims; the per-claim settings are the older form and win when set.
create function auth.jwt() returns jsonb
language sql stable
as $$
  select nullif(current_setting('request.jwt.claims', true), '')::jsonb
$$;

-- One claim of the request.
create function auth.claim(name text) returns text
language sql stable
as $$
  select coalesce(nullif(current_setting('request.jwt.claim.' || name, true), ''),
                  auth.jwt() ->> name)
$$;

create function auth.uid() returns uuid
language sql stable
as $$ select auth.claim('sub')::uuid $$;

create function auth.role() returns text
language sql stable
as $$ select auth.claim('role') $$;

grant execute on function auth.jwt(), auth.claim(text), auth.uid(), auth.role()
  to anon, authenticated, service_role;

-- Extensions live in their own schema, which every API role can use.
create schema extensions;
grant usage on schema extensions to anon, authenticated, service_role;

-- The platform's default privileges are wide: whatever the project's owner creates in public is
-- fully reachable by every API role, so a schema must take back what it does not mean to give.
grant usage on schema public to anon, authenticated, service_role;
alter default privileges in schema public grant all on tables to anon, authenticated, service_role;
alter default privileges in schema public grant all on sequences to anon, authenticated, service_role;
alter default privileges in schema public grant all on functions to anon, authenticated, service_role;
